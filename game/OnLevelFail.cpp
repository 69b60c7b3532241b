/*
 * Runs an alternative level-failed page that is reachable through a static Instance between Awake
 * and OnDestroy. Opening it only shows the page and asks the hub for an interstitial; the
 * countdown is a separate call, StartCountdown. Retry reloads the active scene, while the video's
 * result is only logged.
 */
#include "game/OnLevelFail.h"

#include <string>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "game/FailCountdown.h"
#include "hub/PluginManager.h"
#include "hub/RewardVideoCallback.h"

OnLevelFail* OnLevelFail::Instance = nullptr;

namespace {

// One callback for every use: it only reports the outcome.
const RewardVideoCallback& ContinueCallback() {
  // It captures nothing, so it stays valid after the page that passed it on is destroyed.
  static const RewardVideoCallback callback = [](bool isRewarded) {
    engine::Log::Info(isRewarded ? "Reward Video Success..." : "Reward Video fail or Closed...");
  };
  return callback;
}

}  // namespace

OnLevelFail::OnLevelFail() {
  RegisterMessage("Open", [this](const std::string&) { Open(); });
}

void OnLevelFail::Awake() { Instance = this; }

void OnLevelFail::OnDestroy() {
  // Another page may have taken over Instance in its own Awake; clearing it unconditionally would
  // drop that newer one.
  if (Instance == this) Instance = nullptr;
}

void OnLevelFail::Open() {
  gameObject().SetActive(true);
  if (PluginManager* hub = PluginManager::Instance) hub->ShowLevelFailedInterstitialAd();
}

void OnLevelFail::StartCountdown() {
  // A count still running is stopped first, so that two never drive the same timer text.
  countdown_.Kill();
  countdown_ = FailCountdown::Start(gameObject(), timer, continue_ad, nothanks);
}

void OnLevelFail::Retry() { engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name()); }

void OnLevelFail::WatchVideoToContinue() {
  if (PluginManager* hub = PluginManager::Instance) hub->ShowRewardVideoWithCallback(ContinueCallback());
}
