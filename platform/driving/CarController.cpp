#include "platform/driving/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/DrivingInput.h"

using engine::Vector3;

void CarController::Awake() {
  body_ = gameObject().GetComponent<engine::Rigidbody>();
  // Starting from the car's own position keeps the first step from counting the distance from the
  // origin as path.
  lastPosition_ = transform().position();
}

void CarController::ReadInputs() {
  const CarInputs& raw = DrivingInput::useTouch ? DrivingInput::Touch() : DrivingInput::Keyboard();
  // This is a copy, so listeners change what the car does in this step and not the shared raw
  // reading.
  inputs = raw;
  DrivingHooks::InputsRead().Invoke(inputs);
}

void CarController::FixedUpdate() {
  const float dt = engine::Time::fixedDeltaTime();
  const Vector3 here = transform().position();
  pathLength_ += (here - lastPosition_).magnitude();
  lastPosition_ = here;

  if (canControl && !isDead) ReadInputs();
  Drive(dt);

  engine::RaycastHit hit;
  if (engine::Physics::Raycast(here, transform().forward(), hit, forwardRayLength, forwardRayMask)) {
    DrivingHooks::ForwardRayHit().Invoke(hit, *this);
  }
}

void CarController::Drive(float dt) {
  if (!body_ || body_->isKinematic()) return;
  const bool powered = canControl && engineRunning && !isDead;
  const float throttle = powered ? std::clamp(inputs.throttle, 0.0f, 1.0f) : 0.0f;
  float dv = throttle * acceleration * (inputs.boost ? 1.5f : 1.0f);
  dv -= std::min(std::fabs(inputs.brake), 1.0f) * brakeDeceleration;
  dv -= std::clamp(inputs.handbrake, 0.0f, 1.0f) * handbrakeDeceleration;
  if (throttle <= 0) dv -= coastDeceleration;
  // A car whose engine was stopped rolls out on its brakes.
  if (!engineRunning) dv = std::min(dv, -handbrakeDeceleration);
  float top = inputs.boost ? boostSpeed : maxSpeed;
  if (onVerge()) {
    // Grass and gravel drag the car down to about half its pace, and hold it there.
    const float vergeTop = top * vergeSpeedShare;
    if (speed_ > vergeTop) speed_ = std::max(vergeTop, speed_ - vergeDeceleration * dt);
    top = std::max(vergeTop, speed_);
  }
  speed_ = std::clamp(speed_ + dv * dt, 0.0f, top);
  float sideways = canControl && !isDead ? std::clamp(inputs.steer, -1.0f, 1.0f) * steerSpeed : 0.0f;
  if (speed_ < 0.5f) sideways *= speed_ / 0.5f;  // no crabbing while standing
  // Held at the road's edge: the step never carries the car past it.
  const Vector3 at = transform().position();
  const float nextX = std::clamp(at.x + sideways * dt, -roadHalfWidth, roadHalfWidth);
  if (std::fabs(at.x) > roadHalfWidth) {
    transform().SetPosition({std::clamp(at.x, -roadHalfWidth, roadHalfWidth), at.y, at.z});
    sideways = 0;
  } else {
    sideways = dt > 0 ? (nextX - at.x) / dt : 0.0f;
  }
  body_->SetVelocity({sideways, 0, speed_});
}

bool CarController::onVerge() const { return std::fabs(transform().position().x) > vergeFrom; }

void CarController::OnCollisionEnter(const engine::Collision& collision) {
  DrivingHooks::CarContact().Invoke(collision, *this);
  // The crash rule: touching anything on a crash layer ends the run.
  if (isDead || !collision.gameObject) return;
  const int layer = collision.gameObject->layer();
  // The range check keeps the shift defined. With the default mask, only layer 9 crashes the car.
  if (layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(crashLayerMask) & (1u << layer))) Crash();
}

void CarController::Crash() {
  isDead = true;
  canControl = false;
  StopEngine();
  speed_ = 0;
  if (body_) body_->SetVelocity(Vector3::zero());
  // Raised last, so listeners find the car already dead and stopped and may call ResetCar without
  // having it undone here.
  DrivingHooks::PlayerDied().Invoke(*this);
}

void CarController::OnTriggerEnter(engine::Collider& other) { DrivingHooks::CarTriggerEnter().Invoke(other, *this); }

void CarController::StopEngine() { engineRunning = false; }

void CarController::StartStopSequence() {
  // The flag stays set after the sequence has ended, so it runs once until ResetCar clears it.
  if (stopping_) return;
  stopping_ = true;
  StartCoroutine(StopSequence());
}

engine::Routine CarController::StopSequence() {
  DrivingHooks::StopSequenceBegan().Invoke(*this);
  inputs.throttle = 0;
  StopEngine();
  inputs.brake = -1;
  inputs.handbrake = 1;
  // Drive keeps running during this second. With the engine off it takes at least 35 units per
  // second off the speed, so a car at 30 stops in time; any speed left is cut to zero below.
  co_await engine::WaitForSeconds(1.0f);
  speed_ = 0;
  if (body_) {
    body_->SetVelocity(Vector3::zero());
    body_->SetKinematic(true);
  }
  DrivingHooks::StopSequenceEnded().Invoke(*this);
}

void CarController::ResetCar() {
  // Must stop a pending stop sequence, which would otherwise make the body kinematic again after
  // the reset. The path length and canControl are left as they are.
  StopAllCoroutines();
  stopping_ = false;
  isDead = false;
  engineRunning = true;
  speed_ = 0;
  inputs = {};
  if (body_) {
    body_->SetKinematic(false);
    body_->SetVelocity(Vector3::zero());
  }
}
