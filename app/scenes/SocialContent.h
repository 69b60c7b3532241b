#pragma once
// The social services of the start-up scene, the login scene with its language page, the
// Facebook friends screen, and the integration sample scenes "MenuScene" and "GameScene".

#include <vector>

#include "app/runtime/AppOptions.h"
#include "engine/SceneManager.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class SocialContent {
 public:
  static constexpr const char* kLoginScene = "LoginScene";
  static constexpr const char* kSampleMenuScene = "MenuScene";
  static constexpr const char* kSampleGameScene = "GameScene";
  static constexpr const char* kFriendsScene = "FriendsScene";

  // Facebook, Play Games and the login handler under the hub, with the desktop SDKs' screens.
  // Points the start-up at the first scene the options ask for.
  static void AddServices(engine::Scene& scene, engine::GameObject& hubObject, const AppOptions& options);
  // Appends the login scene and the sample scenes to the build order.
  static void AddScenes(std::vector<engine::SceneDefinition>& scenes, const AppOptions& options);

  static void BuildLoginScene(engine::Scene& scene, const AppOptions& options);
  static void BuildSampleMenu(engine::Scene& scene);
  static void BuildSampleGame(engine::Scene& scene);
  // The Facebook friends screen with its list of friends who play and their requests.
  static void BuildFriendsScene(engine::Scene& scene);
};
