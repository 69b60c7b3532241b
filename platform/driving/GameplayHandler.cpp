/*
 * Spawns the player car in Awake, points the chase camera at it and starts a coroutine that hands
 * over control after the start delay. The car is held by a weak reference, so car() can return
 * null and its callers check for that.
 */
#include "platform/driving/GameplayHandler.h"

#include <algorithm>

#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "platform/driving/CarController.h"
#include "platform/driving/ChaseCamera.h"
#include "platform/driving/DrivingHooks.h"

GameplayHandler* GameplayHandler::Instance = nullptr;

CarController* GameplayHandler::car() const {
  engine::GameObject* g = playerCar_.Get();
  return g ? g->GetComponent<CarController>() : nullptr;
}

void GameplayHandler::Awake() {
  Instance = this;
  engine::Time::SetTimeScale(1.0f);
  sceneLoaded_ = engine::SceneManager::sceneLoaded().Connect([](engine::Scene&) { engine::Time::SetTimeScale(1.0f); });
  if (engine::GameObject* g = playerCarTemplate.Instantiate(spawnPosition)) {
    playerCar_ = engine::Weak<engine::GameObject>(g);
    if (ChaseCamera* cam = chaseCamera.Get()) {
      cam->target = playerCar_;
      cam->Snap();
    }
  }
  StartCoroutine(BeginAfterDelay());
}

void GameplayHandler::OnDestroy() {
  // Leaves Instance alone if another handler has already taken it over.
  if (Instance == this) Instance = nullptr;
}

float GameplayHandler::startDelayLeft() const {
  if (gameStarted_) return 0;
  // With a delay of 4 begun at time 10, the end is 14, so at 12.5 there is 1.5 left.
  return std::max(0.0f, delayEndsAt_ - engine::Time::time());
}

engine::Routine GameplayHandler::BeginAfterDelay() {
  delayEndsAt_ = engine::Time::time() + startDelay;
  co_await engine::WaitForSeconds(startDelay);
  // Looked up after the wait, since the car may be gone by then; the game counts as started either
  // way.
  if (CarController* c = car()) c->canControl = true;
  gameStarted_ = true;
}

void GameplayHandler::LevelComplete() {
  CarController* c = car();
  DrivingHooks::LevelCompleted().Invoke(c ? c->score() : 0.0f);
}
