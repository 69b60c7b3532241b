#pragma once
// A view into the scene. The main camera is the first enabled camera tagged "MainCamera".

#include "engine/Component.h"
#include "engine/Vector3.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees

  static Camera* main();

  // Shakes the view for `seconds` of game time, by up to `metres` at first and less and less
  // (a crash's jolt). A stronger shake while one lasts takes over; a weaker one is lost in it.
  void Shake(float seconds, float metres);
  // Where the view stands off the camera's place now: zero when no shake lasts.
  Vector3 ShakeOffset() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  double shakeFrom_ = 0;
  float shakeSeconds_ = 0;
  float shakeMetres_ = 0;
};

}  // namespace engine
