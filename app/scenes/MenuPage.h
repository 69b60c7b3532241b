#pragma once
// The menu scene's page on the desktop: the game's title, a Play button (also on Return)
// that asks the driving layer's menu handler to start the game scene, and the keys. A plain
// stand-in until the game's own menu page is built; it holds no game logic.

#include "engine/Component.h"

class MenuPage : public engine::Component {
 public:
  void Awake() override;
};
