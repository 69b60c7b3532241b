#pragma once
// The desktop Play Games screens in the window: the leaderboard with its best score, or the
// achievements with their progress, over the game until the player closes it.

#include <memory>

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace playgames {
class DesktopPlayGames;
}

class PlayGamesScreen : public engine::Component {
 public:
  static constexpr int kSortingOrder = 21000;
  std::shared_ptr<playgames::DesktopPlayGames> platform;

  void Awake() override;
  void Update() override;

 private:
  engine::Weak<engine::GameObject> screen_;
  engine::Weak<engine::UIText> title_;
  engine::Weak<engine::UIText> body_;
  engine::Weak<engine::UIText> closeLabel_;
  std::string shownFor_;
};
