#pragma once
// The driving layer's on-screen controls as the mouse works them: a pad in each lower corner
// steers left or right and one beside the right pad brakes, for as long as the button is held
// on it. In a narrow or portrait window the brake pad sits above the right pad instead, so
// the pads keep to the sides and the car between them stays in sight. A page drawn over a pad takes the press instead. What the pads ask for is read by
// the driving input, together with the keys, into the touch controls.

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class UIImage;
}  // namespace engine

class TouchPads : public engine::Component {
 public:
  struct Reading {
    float steer = 0;  // -1 left, 1 right
    bool brake = false;
    bool operator==(const Reading&) const = default;
  };

  void Awake() override;
  // Lays the pads out for the window's shape; shows the pad being held brighter.
  void Update() override;

  // Canvas widths below this lay the brake pad above the right pad.
  static constexpr float kNarrowWidth = 1000;

  // What the primary button held on the pads asks for now.
  Reading Read() const;

 private:
  engine::GameObject* PadUnderPointer() const;

  engine::Weak<engine::GameObject> left_;
  engine::Weak<engine::GameObject> right_;
  engine::Weak<engine::GameObject> brake_;
  int stacked_ = -1;  // the layout in place: -1 none yet, 0 side by side, 1 stacked
};
