/*
 * Reads the stored level as the scene wakes and gives the driving code its target distance and
 * result pages. The level, kill count and end-point flag are static and outlive the component, so
 * Awake must clear the last two, or a new run would begin with the old kills and a cut throttle.
 */
#include "game/GameManager.h"

#include <cstdio>
#include <limits>

#include "analytics/AnalyticsHandler_Vantor.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "hub/PluginManager.h"
#include "platform/driving/ChaseCamera.h"

using engine::Log;
using engine::PlayerPrefs;

GameManager* GameManager::instance = nullptr;
bool GameManager::isreachedEndpoint = false;
int GameManager::LevelNo = 1;
const std::string GameManager::CurrentLevel = "CurrentLevel";
int GameManager::TotalZombiesKilled = 0;

namespace {

void OpenPage(const engine::Weak<engine::Component>& page) {
  if (engine::Component* p = page.Get()) p->ReceiveMessage("Open", "");
}

}  // namespace

void GameManager::Awake() {
  TotalZombiesKilled = 0;
  isreachedEndpoint = false;
  instance = this;
  if (PlayerPrefs::HasKey(CurrentLevel)) {
    LevelNo = PlayerPrefs::GetInt(CurrentLevel, 1);
    const int count = static_cast<int>(TargetDistance.size());
    // With five entries a stored level of 7 becomes 4, so levels past the end replay the last one.
    if (LevelNo >= count) LevelNo = count - 1;
    // A negative level can only come from a damaged store; it would index before the list.
    if (LevelNo < 0) {
      Log::Error("stored level " + std::to_string(PlayerPrefs::GetInt(CurrentLevel, 1)) +
                 " is invalid; playing level 0");
      LevelNo = 0;
    }
  } else {
    // On a first run level 1, which reads the second entry of TargetDistance, is stored at once.
    PlayerPrefs::SetInt(CurrentLevel, 1);
    LevelNo = 1;
  }
  if (PluginManager::Instance) PluginManager::Instance->SetReachedPage(AnalyticsHandler_Vantor::Page::Game_Page);
}

void GameManager::Start() {
  // Start, not Awake: the scene's values (the target distances) are in place by now.
  char line[96];
  std::snprintf(line, sizeof line, "level %d started: target distance %.2f", LevelNo,
                static_cast<double>(CurrentTarget()));
  Log::Info(line);
}

void GameManager::OnDestroy() {
  // A newer manager may have registered itself already; an old one going away must not clear it.
  if (instance == this) instance = nullptr;
}

float GameManager::CurrentTarget() const {
  // Infinity, since a 0 would count as reached at the first moved segment.
  if (TargetDistance.empty()) return std::numeric_limits<float>::infinity();
  int i = LevelNo;
  if (i < 0) i = 0;
  if (i >= static_cast<int>(TargetDistance.size())) i = static_cast<int>(TargetDistance.size()) - 1;
  return TargetDistance[static_cast<std::size_t>(i)];
}

void GameManager::ShowLevelComplete() { OpenPage(_levelcompletepage); }
void GameManager::ShowLevelFailPage() { OpenPage(_levelfailpage); }
void GameManager::ShowPausePaeg() { OpenPage(_pausePage); }

void GameManager::ChangeFieldofView() {
  if (ChaseCamera* camera = Playercamera.Get()) camera->TPSFieldOfView = 60.0f;
}
