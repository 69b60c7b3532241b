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

 private:
  bool interactable_ = true;
};

}  // namespace engine
