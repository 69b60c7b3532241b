#pragma once
// Base of the interface controls a pointer can press (buttons, toggles, drop-downs). A control
// reacts only while it is interactable, active and enabled, and no canvas group above it
// forbids interaction.

#include "engine/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool IsInteractable() const;

  RectTransform& rectTransform() const { return RectTransform::Of(gameObject()); }

  // A press of the control, as a click or tap would make it; false when it did not react.
  virtual bool Click() = 0;

  // How long a press by a key or a pad shows on the control, in seconds of unscaled game time:
  // long enough to be seen, short enough not to lag the next press.
  static constexpr float kPressShownFor = 0.12f;
  // A press that came from no pointer (Return, a pad's A): the control looks held down for a
  // moment, as it does under a pointer.
  void ShowPress();
  bool ShowingPress() const;

 private:
  bool interactable_ = true;
  float pressShownAt_ = -1;
};

}  // namespace engine
