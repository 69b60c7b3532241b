/*
 * Calls the hub's advertising, analytics, time and social functions one after another as soon as
 * the component starts, or does nothing without a hub.
 */
#include "samples/CheckList.h"

#include "analytics/AnalyticsHandler_Vantor.h"
#include "engine/Log.h"
#include "hub/PluginManager.h"

void CheckList::Start() {
  PluginManager* hub = PluginManager::Instance;
  if (!hub) return;
  hub->RequestInterstitial();
  hub->ShowLevelCompletedInterstitialAd();
  hub->ShowLevelFailedInterstitialAd();
  hub->ShowPauseToHomeInterstitalAd();
  // The callback only logs the outcome; the calls below don't depend on it.
  hub->ShowRewardVideoWithCallback([](bool isRewarded) {
    engine::Log::Info(isRewarded ? "Reward Video Success..." : "Reward Video fail or Closed...");
  });
  hub->SetReachedPage(AnalyticsHandler_Vantor::Page::Game_Page);
  engine::Log::Info("checklist: current time " + hub->CurrentDateTime().ToString());
  hub->FB_LOGIN();
  hub->FB_SHARE();
}
