#pragma once
// Brings an interface item onto the screen each time it is shown: it grows from nothing,
// slides in from beyond an edge of the screen, or fades in from transparent black to opaque
// white.

#include "engine/Component.h"
#include "engine/Vector3.h"

class UIitemanimation : public engine::Component {
 public:
  enum class Animationtype { scale = 0, Move = 1, Alpha = 2 };
  enum class Moveanimationdirection { Left = 0, Right = 1, Up = 2, Down = 3 };

  static constexpr float kStartDelay = 0.1f;
  static constexpr float kSeconds = 0.5f;
  static constexpr float kAway = 1500.0f;

  float Delayvalue = 0.5f;
  Animationtype Currentanimationtype = Animationtype::scale;
  Moveanimationdirection Currentanimationmovedirection = Moveanimationdirection::Left;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void MoveAway();
  void Animation();

  bool isAudio = false;  // not read
  engine::Vector3 intitalpos;
  engine::Vector3 initscalval = engine::Vector3::zero();
};
