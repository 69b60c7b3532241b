/*
 * Shows the level-failed page and restarts the active level from it. Opening the page tells the
 * hub and schedules the countdown. From there the player leaves through Retry, called either
 * directly or by the rewarded video's callback. Both ways share the leaving_ flag, so one opening
 * asks for at most one scene load.
 */
#include "game/LevelFailPge.h"

#include <string>

#include "analytics/AnalyticsHandler_Vantor.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "game/FailCountdown.h"
#include "hub/PluginManager.h"

LevelFailPge::LevelFailPge() {
  RegisterMessage("Open", [this](const std::string&) { Open(); });
}

void LevelFailPge::Open() {
  gameObject().SetActive(true);
  leaving_ = false;
  if (PluginManager* hub = PluginManager::Instance) {
    hub->ShowLevelCompletedInterstitialAd();
    hub->SetReachedPage(AnalyticsHandler_Vantor::Page::LF_page);
  }
  // The countdown is not started here but kCountdownDelay later, as a separate step that can also
  // be called by itself.
  Invoke("StartCountdown", kCountdownDelay, [this] { StartCountdown(); });
}

void LevelFailPge::StartCountdown() {
  // One count per opening: a count still running is replaced.
  countdown_.Kill();
  countdown_ = FailCountdown::Start(gameObject(), timer, continue_ad, nothanks);
}

void LevelFailPge::WatchVideo() {
  PluginManager* hub = PluginManager::Instance;
  if (!hub) return;
  // The video can outlast the page, so the callback holds a weak reference and does nothing more
  // once the page is gone.
  engine::Weak<LevelFailPge> self(this);
  hub->ShowRewardVideoWithCallback([self](bool isRewarded) {
    engine::Log::Info(isRewarded ? "Reward Video Success..." : "Reward Video fail or Closed...");
    // The outcome changes only the log line: a closed or failed video restarts the level too.
    if (LevelFailPge* page = self.Get()) page->Retry();
  });
}

void LevelFailPge::Retry() {
  if (leaving_) return;
  leaving_ = true;
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

void LevelFailPge::Close() { gameObject().SetActive(false); }
