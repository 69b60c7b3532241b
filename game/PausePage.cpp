/*
 * Pauses the game by setting the engine's global time scale to 0 and leaves it for a fresh load of
 * the level or for the menu. Both exits load the scene, set the scale back to 1 and then ask the
 * hub for an interstitial.
 */
#include "game/PausePage.h"

#include <string>

#include "analytics/AnalyticsHandler_Vantor.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "hub/PluginManager.h"

PausePage::PausePage() {
  RegisterMessage("Open", [this](const std::string&) { Open(); });
}

void PausePage::Open() {
  gameObject().SetActive(true);
  if (PluginManager* hub = PluginManager::Instance) hub->SetReachedPage(AnalyticsHandler_Vantor::Page::Pause_page);
  engine::Time::SetTimeScale(0);
}

void PausePage::Close() { gameObject().SetActive(false); }

void PausePage::Retry() {
  // The load comes first: the hub, which survives it, shows its interstitial over the new scene.
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
  // The scale is not tied to a scene: left at 0 by Open, it would freeze the reloaded level.
  engine::Time::SetTimeScale(1);
  if (PluginManager* hub = PluginManager::Instance) hub->ShowLevelCompletedInterstitialAd();
}

void PausePage::MainMenu() {
  engine::SceneManager::LoadScene(kMenuScene);
  engine::Time::SetTimeScale(1);
  if (PluginManager* hub = PluginManager::Instance) hub->ShowLevelCompletedInterstitialAd();
}
