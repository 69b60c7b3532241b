#pragma once
// The chase camera: follows its target from behind and above, with a third-person field of
// view that it hands to the engine camera on its object.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Vector3.h"
#include "engine/Weak.h"

class ChaseCamera : public engine::Component {
 public:
  engine::Weak<engine::GameObject> target;
  engine::Vector3 offset{0, 3.5f, -7.0f};
  float TPSFieldOfView = 50.0f;  // degrees

  void LateUpdate() override;
  // Puts the camera in place at once (after the target was spawned or moved).
  void Snap();
};
