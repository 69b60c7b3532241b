#pragma once
// Opens the in-game star-rating panel at the levels the configuration lists, while the player
// has not rated.

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
}

class RatePopHandler : public engine::Component {
 public:
  static RatePopHandler* Instance;

  engine::Weak<engine::GameObject> RatePopObj;

  void Awake() override;
  void OnDestroy() override;

  void ShowRatePopUp(int levelNumber);

  // The condition both rate popups share: the base configuration is loaded, the rate popup is
  // enabled and lists the level, and the game data says the player has not rated.
  static bool RateOfferedAt(int levelNumber);
};
