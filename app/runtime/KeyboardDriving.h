#pragma once
// The keyboard at the wheel: the arrow keys or A and D steer, S, Space or the down arrow
// brake, and the car keeps full throttle as it does on the phone. The mouse held on the
// on-screen pads does the same. Both go through the driving layer's touch controls (and its
// keyboard reading), so they drive the car exactly as the on-screen buttons would. Only a
// change of the keys or the pads is written, so a pilot steering the same controls is not
// overridden by keys nobody touches.

#include "app/scenes/TouchPads.h"
#include "engine/Component.h"
#include "engine/Weak.h"

class TouchControls;

class KeyboardDriving : public engine::Component {
 public:
  engine::Weak<TouchControls> touch;
  engine::Weak<TouchPads> pads;

  void Update() override;

 private:
  TouchPads::Reading lastPads_;
};
