#pragma once
// A view into the scene. The main camera is the first enabled camera tagged "MainCamera".

#include "engine/Component.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees

  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
