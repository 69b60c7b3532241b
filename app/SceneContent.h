#pragma once
// The build order and the objects of each scene, with their settings.

#include "app/AppOptions.h"

class SceneContent {
 public:
  static constexpr const char* kStartupScene = "Splash";
  // Registers every scene of the game in build order (the start-up scene is index 0).
  static void Register(const AppOptions& options);
};
