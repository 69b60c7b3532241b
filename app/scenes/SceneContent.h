#pragma once
// The build order and the objects of each scene, with their settings.

#include <string>
#include <vector>

#include "app/runtime/AppOptions.h"
#include "engine/Vector2.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class SceneContent {
 public:
  static constexpr const char* kStartupScene = "Splash";
  // Registers every scene of the game in build order (the start-up scene is index 0).
  static void Register(const AppOptions& options);
  // Where start-up leads once the menu-ad page is over: the scene the command line names, the
  // login scene when a login is asked for, otherwise the game's next scene.
  static std::string SceneAfterStartup(const AppOptions& options);
  // The scenes start-up may lead to, in build order: every scene but start-up's own two.
  static std::vector<std::string> ScenesAfterStartup();
  // The in-game toast: a canvas with a panel resting out of sight (anchored Y -250) and its
  // text; up (anchored Y 250) it shows in a band across the top of the screen, kToastTop below
  // its top edge, where no page has buttons. Returns the panel.
  static engine::GameObject& BuildToastPanel(engine::Scene& scene);
  // A service of the hub: an object of its own under the hub's, so it survives scene loads
  // with it.
  static engine::GameObject& AddHubService(engine::Scene& scene, engine::GameObject& hubObject, const char* name);
  static constexpr float kToastTop = 166;
  static constexpr engine::Vector2 kToastSize{560, 46};
};
