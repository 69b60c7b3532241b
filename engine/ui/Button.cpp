#include "engine/ui/Button.h"

namespace engine {

bool Button::Click() {
  if (!IsInteractable()) return false;
  AnyClicked().Invoke();
  onClick.Invoke();
  return true;
}

Event<>& Button::AnyClicked() {
  static Event<> event;
  return event;
}

}  // namespace engine
