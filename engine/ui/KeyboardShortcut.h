#pragma once
// A key that presses the control on its object, as a tap on the control's middle would: only
// while the control can be pressed and nothing lies over it (so a shortcut does not reach
// through a page opened on top), and not while a text field takes the keys. Desktop and
// headless runs use it for keys like P (pause). Return
// yields to the event system's focused control when the player moved the focus elsewhere;
// Submit presses a Return shortcut's control whatever has the focus.

#include "engine/Component.h"
#include "engine/Input.h"

namespace engine {

class KeyboardShortcut : public Component {
 public:
  KeyCode key = KeyCode::None;

  void Update() override;
};

}  // namespace engine
