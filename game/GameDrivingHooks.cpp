/*
 * Joins the driving layer to the game's rules: Install subscribes the handlers here to
 * DrivingHooks, and each runs when its hook fires. Level results go to GameManager, whose pointer
 * is checked at the event because the scene may have none. A level ends in steps: a segment moved
 * at or past the target shows the end point, a Break volume starts the stop sequence, the
 * beginning of that cuts the throttle, and its end opens the complete page.
 */
#include "game/GameDrivingHooks.h"

#include <cstdio>
#include <vector>

#include "analytics/AnalyticsHandler_Vantor.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/physics/Rigidbody.h"
#include "game/CollectableController.h"
#include "game/EnableTheme.h"
#include "game/EnableZombies.h"
#include "game/GameManager.h"
#include "game/Shoot.h"
#include "game/ZombieController.h"
#include "hub/PluginManager.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/GameplayHandler.h"
#include "platform/driving/RoadPool.h"
#include "platform/driving/TrafficPool.h"

using engine::Log;

namespace {

// Built on the first call, so Install does not depend on static initialization order. An empty
// list is what marks the hooks as not installed.
std::vector<engine::Connection>& Connections() {
  static std::vector<engine::Connection> connections;
  return connections;
}

// "level 2 failed: distance 0.28 of 1.00, kills 17": one plain line per level result.
void LogLevelResult(const char* result, const CarController& car) {
  const GameManager* manager = GameManager::instance;
  char line[160];
  // Cut to 159 characters if ever longer; without a manager the target prints as 0.00.
  std::snprintf(line, sizeof line, "level %d %s: distance %.2f of %.2f, kills %d", GameManager::LevelNo, result,
                static_cast<double>(car.distance()), manager ? static_cast<double>(manager->CurrentTarget()) : 0.0,
                GameManager::TotalZombiesKilled);
  Log::Info(line);
}

void OnPlayerDied(CarController& car) {
  LogLevelResult("failed", car);
  if (GameManager::instance) GameManager::instance->ShowLevelFailPage();
}

void OnForwardRayHit(const engine::RaycastHit& hit, CarController& car) {
  engine::GameObject& hitObject = hit.collider->gameObject();
  if (hitObject.CompareTag("zombie")) {
    if (auto* zombie = hitObject.GetComponent<ZombieController>()) zombie->Jump();
  } else if (hitObject.name() == "gate") {
    if (engine::Rigidbody* body = hit.rigidbody()) {
      // Constraints are lifted first so they cannot hold the gate against the push, which goes
      // along the world axis and not the car's heading.
      body->SetConstraints(engine::RigidbodyConstraints::None);
      body->AddForceAtPosition(engine::Vector3::forward() * 500.0f, car.transform().position(),
                               engine::ForceMode::Force);
    }
  }
  Log::Debug("Did Hit");
}

void OnCarContact(const engine::Collision& collision, CarController&) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("zombie")) return;
  if (auto* zombie = collision.gameObject->GetComponent<ZombieController>()) zombie->CallZombieDie(collision, true);
}

void OnSegmentMoved(RoadPool& pool, engine::GameObject& segment, int index) {
  GameManager* manager = GameManager::instance;
  CarController* car = GameplayHandler::Instance ? GameplayHandler::Instance->car() : nullptr;
  if (!manager || !car || pool.endPointFlag) return;
  // With a target of 1.00, a segment moved at 0.98 is left alone and the first one at 1.00 or more
  // gets the end point. An empty target list gives infinity, which no finite distance reaches.
  if (car->distance() < manager->CurrentTarget()) return;
  pool.endPointFlag = true;
  if (auto* theme = segment.GetComponent<EnableTheme>()) theme->ShowEndPoint();
  Log::Info("isEndPoint" + std::to_string(index));
}

// Volumes are told apart by object name first and the bullet tag last, so renaming Disablecars or
// Break in a scene silently ends their effect.
void OnCarTriggerEnter(engine::Collider& volume, CarController& car) {
  engine::GameObject& object = volume.gameObject();
  if (object.name() == "Disablecars") {
    TrafficPool* traffic = TrafficPool::Instance;
    Log::Info(traffic ? traffic->gameObject().name() : std::string("null"));
    if (traffic) traffic->RemoveAll();
    if (auto* zombies = object.GetComponent<EnableZombies>()) zombies->EnableZombieController();
  } else if (object.name() == "Break") {
    car.StartStopSequence();
  } else if (object.CompareTag("bullet")) {
    Shoot::BulletCount += 100;
    if (auto* pickup = object.GetComponent<CollectableController>()) pickup->HideThis();
  }
}

// Overwrites whatever throttle was read: full until the stop sequence begins, then 0.
// GameManager's Awake clears the flag for the next run.
void OnInputsRead(CarInputs& inputs) { inputs.throttle = GameManager::isreachedEndpoint ? 0.0f : 1.0f; }

void OnTouchControlsStarted() {
  if (PluginManager* hub = PluginManager::Instance) {
    hub->RequestRewardedVideoAd();
    hub->RequestInterstitial();
  }
}

void OnMenuHandlerAwake() {
  if (PluginManager* hub = PluginManager::Instance) {
    hub->RequestRewardedVideoAd();
    hub->RequestInterstitial();
    hub->SetReachedPage(AnalyticsHandler_Vantor::Page::Menu_Page);
  }
}

// The cast drops the fraction: 12.9 is stored as 12.
void OnLevelCompleted(float score) { engine::PlayerPrefs::SetInt("bestScoreTwoWay", static_cast<int>(score)); }

void OnStopSequenceBegan(CarController&) { GameManager::isreachedEndpoint = true; }

void OnStopSequenceEnded(CarController& car) {
  LogLevelResult("completed", car);
  if (GameManager::instance) GameManager::instance->ShowLevelComplete();
}

}  // namespace

bool GameDrivingHooks::installed() { return !Connections().empty(); }

void GameDrivingHooks::Install() {
  // Without this a second call would subscribe the handlers twice, and one pick-up would give 200
  // bullets.
  if (installed()) return;
  auto& c = Connections();
  c.push_back(DrivingHooks::PlayerDied().Connect(OnPlayerDied));
  c.push_back(DrivingHooks::ForwardRayHit().Connect(OnForwardRayHit));
  c.push_back(DrivingHooks::CarContact().Connect(OnCarContact));
  c.push_back(DrivingHooks::SegmentMoved().Connect(OnSegmentMoved));
  c.push_back(DrivingHooks::CarTriggerEnter().Connect(OnCarTriggerEnter));
  c.push_back(DrivingHooks::InputsRead().Connect(OnInputsRead));
  c.push_back(DrivingHooks::TouchControlsStarted().Connect(OnTouchControlsStarted));
  c.push_back(DrivingHooks::MenuHandlerAwake().Connect(OnMenuHandlerAwake));
  c.push_back(DrivingHooks::LevelCompleted().Connect(OnLevelCompleted));
  c.push_back(DrivingHooks::StopSequenceBegan().Connect(OnStopSequenceBegan));
  c.push_back(DrivingHooks::StopSequenceEnded().Connect(OnStopSequenceEnded));
}

// Dropping the handles empties the list, so a later Install subscribes again.
void GameDrivingHooks::Uninstall() { Connections().clear(); }
