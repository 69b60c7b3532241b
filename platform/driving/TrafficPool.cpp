/*
 * Creates the cars once, inactive, and reuses them from then on. Update picks those that are
 * inactive, too far behind or too far ahead, and Place gives each a lane, a position and a speed.
 * Nothing is placed until the handler reports the game as started.
 */
#include "platform/driving/TrafficPool.h"

#include <cmath>

#include "engine/Random.h"
#include "platform/driving/CarController.h"
#include "platform/driving/GameplayHandler.h"
#include "platform/driving/TrafficCar.h"

TrafficPool* TrafficPool::Instance = nullptr;

void TrafficPool::Awake() { Instance = this; }

void TrafficPool::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TrafficPool::Start() {
  for (int i = 0; i < count; ++i) {
    engine::GameObject* car = carTemplate.Instantiate();
    if (!car) break;
    car->SetActive(false);
    cars_.emplace_back(car);
  }
}

void TrafficPool::Update() {
  // Place draws an index into laneX, so it needs at least one lane.
  if (removed_ || laneX.empty()) return;
  GameplayHandler* handler = GameplayHandler::Instance;
  CarController* player = handler ? handler->car() : nullptr;
  if (!player || !handler->gameStarted()) return;
  const float z = player->transform().position().z;
  for (auto& weak : cars_) {
    engine::GameObject* car = weak.Get();
    if (!car) continue;
    const float cz = car->transform().position().z;
    // With the player at z 1000 and maxAhead at 320, an active car is left alone between 970 and
    // 1420.
    if (!car->activeSelf() || cz < z - 30.0f || cz > z + maxAhead + 100.0f) Place(*car, z);
  }
}

void TrafficPool::Place(engine::GameObject& car, float carZ) {
  auto* traffic = car.GetComponent<TrafficCar>();
  // A few draws for a spot clear of the other cars of the lane; the last draw stands.
  int lane = 0;
  float z = 0;
  for (int attempt = 0; attempt < 8; ++attempt) {
    lane = engine::Random::Range(0, static_cast<int>(laneX.size()));
    z = carZ + engine::Random::Range(minAhead, maxAhead);
    bool clear = true;
    for (auto& weak : cars_) {
      engine::GameObject* other = weak.Get();
      if (!other || other == &car || !other->activeSelf()) continue;
      auto* ot = other->GetComponent<TrafficCar>();
      // Cars at 200 and 225 in one lane are 25 apart, under the gap of 30, so the spot is drawn
      // again.
      if (ot && ot->lane == lane && std::fabs(other->transform().position().z - z) < minGap) clear = false;
    }
    if (clear) break;
  }
  car.transform().SetPosition({laneX[static_cast<std::size_t>(lane)], 0.0f, z});
  if (traffic) {
    traffic->lane = lane;
    traffic->speed = engine::Random::Range(minSpeed, maxSpeed);
  }
  // Activated last, so the car shows up only at its new place.
  car.SetActive(true);
}

void TrafficPool::RemoveAll() {
  // Without this flag, Update would take the inactive cars for unplaced ones and bring them back.
  removed_ = true;
  for (auto& weak : cars_) {
    if (engine::GameObject* car = weak.Get()) car->SetActive(false);
  }
}
