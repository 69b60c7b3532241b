/*
 * Keeps the totals of one run in static variables, fed by driving and scene events rather than by
 * polling. Install clears everything and connects the listeners. The game's kill counter covers
 * only the current level, so it is moved into pastKills when the GamePlay scene unloads, and Kills
 * adds the two.
 */
#include "app/runtime/RunStats.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "data/GameDataHandler.h"

#include "ads/MenuAdHandler_Vantor.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "game/GameManager.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/GameplayHandler.h"

int RunStats::levelsCompleted = 0;
int RunStats::levelsFailed = 0;
int RunStats::completedKills = 0;
int RunStats::rewardedVideos = 0;
int RunStats::failPageVideoTries = 0;

namespace {

int pastKills = 0;
float lastDistance = 0;

// The process-wide failure counts when the run began.
int FailedWritesSoFar() {
  return GameDataHandler::failedSaves + engine::PlayerPrefs::FailedSaves() + engine::WebRequest::FileWriteFailures();
}
int failedWritesBefore = 0;

std::vector<engine::Connection>& Connections() {
  static std::vector<engine::Connection> c;
  return c;
}

void NoteDistance() {
  CarController* car = GameplayHandler::Instance ? GameplayHandler::Instance->car() : nullptr;
  // Without a car the last known distance stays, so it can still be read after the scene has gone.
  if (car) lastDistance = car->distance();
}

}  // namespace

void RunStats::Reset() {
  levelsCompleted = levelsFailed = 0;
  completedKills = rewardedVideos = failPageVideoTries = 0;
  pastKills = 0;
  lastDistance = 0;
  failedWritesBefore = FailedWritesSoFar();
  Connections().clear();
  MenuAdHandler_Vantor::ResetRun();
}

// Has to run before AutoPilot connects, because the pilot's result handler reads these counts.
void RunStats::Install() {
  Reset();
  auto& c = Connections();
  c.push_back(DrivingHooks::PlayerDied().Connect([](CarController&) {
    ++levelsFailed;
    NoteDistance();
  }));
  c.push_back(DrivingHooks::StopSequenceEnded().Connect([](CarController&) {
    ++levelsCompleted;
    completedKills += GameManager::TotalZombiesKilled;
    NoteDistance();
  }));
  c.push_back(engine::SceneManager::sceneUnloaded().Connect([](engine::Scene& scene) {
    if (scene.name() != "GamePlay") return;
    NoteDistance();
    pastKills += GameManager::TotalZombiesKilled;
    // Zeroed once moved: 12 kills left in both places would be reported as 24 during the next
    // level.
    GameManager::TotalZombiesKilled = 0;
  }));
}

int RunStats::Kills() { return pastKills + (GameManager::instance ? GameManager::TotalZombiesKilled : 0); }

float RunStats::LastDistance() {
  NoteDistance();
  return lastDistance;
}

void RunStats::AddEntitlements(nlohmann::json& summary) {
  const GameDataHandler* holder = GameDataHandler::Instance;
  // Without a loaded record the summary reports no purchase and type 0.
  const bool record = holder && holder->GameData;
  summary["noads"] = record && holder->GameData->NoadsPurchased;
  summary["subscription_type"] = record ? holder->GameData->SubscriptionType : 0;
}

// The underlying counters are never reset here, so the run's share is a difference: 3 before and 5
// now gives 2.
int RunStats::SaveErrors() { return FailedWritesSoFar() - failedWritesBefore; }

std::string RunStats::MenuAd() {
  switch (MenuAdHandler_Vantor::shownAd) {
    case ADS::VANTOR: return "vantor";
    case ADS::ADMOB: return "admob";
    default: return "none";
  }
}
