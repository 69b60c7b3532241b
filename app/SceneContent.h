#pragma once
// The build order and the objects of each scene, with their settings.

#include "app/AppOptions.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class SceneContent {
 public:
  static constexpr const char* kStartupScene = "Splash";
  // Registers every scene of the game in build order (the start-up scene is index 0).
  static void Register(const AppOptions& options);
  // The in-game toast: a canvas with a panel resting below the screen (anchored Y -250) and
  // its text. Returns the panel.
  static engine::GameObject& BuildToastPanel(engine::Scene& scene);
};
