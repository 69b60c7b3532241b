#pragma once
// The driving layer's handler of the game scene: spawns the player car, keeps the simulation
// running at time scale 1 and, after the start delay, hands control to the player and marks
// the game as started.

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Routine.h"
#include "engine/Vector3.h"
#include "engine/Weak.h"

class CarController;
class ChaseCamera;

class GameplayHandler : public engine::Component {
 public:
  static GameplayHandler* Instance;

  engine::Prefab playerCarTemplate;  // carries a CarController and a Rigidbody
  engine::Vector3 spawnPosition;
  float startDelay = 4.0f;  // seconds of game time from spawning to control
  engine::Weak<ChaseCamera> chaseCamera;

  bool gameStarted() const { return gameStarted_; }
  // Seconds of game time left of the start delay (0 once the game has started).
  float startDelayLeft() const;
  engine::GameObject* playerCar() const { return playerCar_.Get(); }
  CarController* car() const;

  void Awake() override;
  void OnDestroy() override;
  // The level-complete operation: announces the player's score.
  void LevelComplete();

 private:
  engine::Routine BeginAfterDelay();
  engine::Weak<engine::GameObject> playerCar_;
  bool gameStarted_ = false;
  float delayEndsAt_ = 0;  // game time at which the start delay ends
  engine::Connection sceneLoaded_;
};
