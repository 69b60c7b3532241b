#pragma once
// The driving layer's on-screen controls as the mouse works them: a pad in each lower corner
// steers left or right and one above the right pad brakes, for as long as the button is held
// on it. The pads keep to the corners, in every window shape, so the car and the lanes between
// them stay in sight (the chase camera keeps kSideRoom of each side clear for them). A page
// drawn over a pad takes the press instead. What the pads ask for is read by the driving
// input, together with the keys, into the touch controls; the pads light up (a brighter face,
// an amber rim) for what the car is asked to do, by the mouse or by the keys.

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
  // Lights the pads for the controls in use: the pad held by the pointer, and what was shown.
  void Update() override;

  static constexpr float kSide = 120;
  static constexpr float kMargin = 16;
  // The share of each half of a landscape screen's width the pads and their margins take,
  // with room to spare (at most 272 of a canvas at least 1070 wide).
  static constexpr float kSideRoom = 0.28f;

  // What the primary button held on the pads asks for now.
  Reading Read() const;
  // What the car is asked to do now, keys and pads together: those pads light up at once.
  void Show(const Reading& asked);

 private:
  engine::GameObject* PadUnderPointer() const;

  engine::Weak<engine::GameObject> left_;
  engine::Weak<engine::GameObject> right_;
  engine::Weak<engine::GameObject> brake_;
  Reading shown_;
};
