#pragma once
// Gives a button a short scale punch when it is pressed; the scale springs back.

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/tween/Tween.h"

class Buttoninteractionscript : public engine::Component {
 public:
  static constexpr float kSeconds = 0.1f;

  float Scalevaluenew = 1.0f;  // punch on x and y

  // Listens to the button on the same object, when there is one.
  void Awake() override;
  void OnDisable() override;

  void OnPress();

 private:
  bool isonce = false;  // set on the first press, not otherwise read
  engine::Connection click_;
  engine::Tween punch_;
};
