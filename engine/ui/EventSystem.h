#pragma once
// Turns the pointer into interface actions once per frame: a control is clicked when the
// pointer goes down and comes up again over it, and a press that moves past the drag threshold
// inside a scroll row drags the row instead (the press then clicks nothing); the mouse wheel
// scrolls the row under the pointer (a vertical row by a plain turn, a horizontal one by a
// sideways turn, or a plain turn when it scrolls only sideways). Hits are found by
// the raycaster. The live event system is `current()`; scenes without one take no pointer input.

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "engine/Weak.h"

namespace engine {

class GameObject;
class ScrollRect;
class Selectable;

class EventSystem : public Component {
 public:
  // Screen pixels the pointer must travel before a press becomes a drag.
  float dragThreshold = 10.0f;
  // Screen pixels a scroll row under the pointer moves per notch of the mouse wheel.
  float scrollSensitivity = 40.0f;

  static EventSystem* current();

  // The interactable control under the pointer, and the one held down (for the look of their
  // states); nullptr when none.
  // What the pointer is over, found when first asked in a frame: only the window's drawing
  // asks, so frames without a renderer skip the walk over every canvas.
  Selectable* hovered() const;
  Selectable* pressed() const { return pressed_.Get(); }
  bool dragging() const { return dragging_; }

  // The control the keyboard or a gamepad works (the pointer is not needed for it): Return
  // presses it rather than a page's main button. nullptr when the player points instead.
  Selectable* focused() const { return focused_.Get(); }
  void SetFocused(Selectable* control) { focused_ = control; }

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Press(Vector2 point);
  void Drag(Vector2 point);
  void Release(Vector2 point);
  void Wheel(Vector2 point, Vector2 notches);

  mutable Weak<Selectable> hovered_;
  mutable long hoveredFrame_ = -1;
  Weak<Selectable> pressed_;
  Weak<ScrollRect> scroll_;
  Weak<Selectable> focused_;
  Vector2 pressPoint_;
  Vector2 lastPoint_;
  bool down_ = false;
  bool dragging_ = false;
};

}  // namespace engine
