#pragma once
// A push button: a press raises onClick while the button is interactable.

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  // Listeners run in the order they connected. Keep the connection to stop listening, or
  // ConnectForever to listen for the button's whole life.
  Event<> onClick;

  bool Click() override;

  // Raised for every button's press, before its own listeners: where the interface's click
  // sound is played.
  static Event<>& AnyClicked();
};

}  // namespace engine
