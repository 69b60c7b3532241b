#pragma once
// The on-screen controls of the game scene: buttons that steer, brake and boost. Pressing
// them fills the touch reading; starting them switches the car to it.

#include "engine/Component.h"

class TouchControls : public engine::Component {
 public:
  void Start() override;
  void SetSteer(float steer);
  void SetBrake(bool pressed);
  void SetBoost(bool pressed);
  void SetThrottle(float throttle);
};
