#pragma once
// The game scene's level-complete, level-failed and pause pages: their canvas, labels and
// buttons, wired to the level manager, and the page transitions on offer to them.

namespace engine {
class Scene;
}
class GameManager;

class LevelPages {
 public:
  static constexpr int kSortingOrder = 20;  // over the HUD, under toasts and ads
  static void Build(engine::Scene& scene, GameManager& manager);
};
