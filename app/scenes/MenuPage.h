#pragma once
// The menu scene's page on the desktop: the game's title, a Play button (also on Return)
// that asks the driving layer's menu handler to start the game scene, the keys, and the name
// of the player signed in with Facebook. A plain stand-in until the game's own menu page is
// built; it holds no game logic.

#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class UIText;
}

class MenuPage : public engine::Component {
 public:
  void Awake() override;
  // Follows the signed-in player's name and the language.
  void Update() override;

 private:
  engine::Weak<engine::UIText> player_;
  std::string shown_;
};
