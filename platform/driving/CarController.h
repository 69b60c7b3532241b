#pragma once
// The player car: a simple arcade model on a physics body. It drives along the world's
// forward axis, steers across the lanes, brakes, handbrakes and boosts; it casts its forward
// ray each physics step, measures the path it travels, applies the crash rule to its contacts
// and runs the stop sequence at the end of a level.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Vector3.h"
#include "engine/physics/Collision.h"
#include "platform/driving/CarInputs.h"
#include "platform/driving/DrivingLayers.h"

namespace engine {
class Rigidbody;
}

class CarController : public engine::Component {
 public:
  // ---- tuning
  float maxSpeed = 30.0f;  // units per second
  float boostSpeed = 40.0f;
  float acceleration = 12.0f;
  float brakeDeceleration = 25.0f;
  float handbrakeDeceleration = 35.0f;
  float coastDeceleration = 2.0f;
  float steerSpeed = 10.0f;    // sideways units per second at full lock
  float roadHalfWidth = 6.5f;  // the car is held within |x| <= this
  // Beyond this the outer wheels are off the asphalt: the car rumbles along the verge, its
  // top speed cut to vergeSpeedShare of the usual and losing vergeDeceleration above that.
  float vergeFrom = 5.6f;
  float vergeSpeedShare = 0.55f;
  float vergeDeceleration = 30.0f;
  float forwardRayLength = 35.0f;
  std::int32_t forwardRayMask = ~(1 << DrivingLayers::Player);
  std::int32_t crashLayerMask = 1 << DrivingLayers::Traffic;

  // ---- state
  bool canControl = false;  // set when the start delay is over
  bool engineRunning = true;
  bool isDead = false;
  CarInputs inputs;  // the last reading, after the game's changes

  float speed() const { return speed_; }
  // Whether the car drives with its outer wheels off the road.
  bool onVerge() const;
  // World units travelled along the car's path.
  float pathLength() const { return pathLength_; }
  // The driving layer's distance unit: path length / 1000.
  float distance() const { return pathLength_ / 1000.0f; }
  float score() const { return pathLength_; }
  bool stopSequenceStarted() const { return stopping_; }
  // Scripting for tests and demos: the path as if the car had driven it.
  void SetPathLength(float units) { pathLength_ = units; }

  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // The stop sequence: hooks, engine off, brakes on, one second later the body stands still.
  void StartStopSequence();
  // Back to a standing car at its current place, ready to drive again.
  void ResetCar();
  void StopEngine();

 private:
  engine::Routine StopSequence();
  void ReadInputs();
  void Drive(float dt);
  void Crash();

  engine::Rigidbody* body_ = nullptr;
  float speed_ = 0;
  float pathLength_ = 0;
  engine::Vector3 lastPosition_;
  bool stopping_ = false;
};
