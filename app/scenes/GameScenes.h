#pragma once
// The menu scene and the game scene: their objects and settings.

#include <optional>
#include <string>
#include <vector>

#include "app/runtime/AppOptions.h"
#include "app/scenes/LevelTargets.h"
#include "engine/Scene.h"

struct GameSceneOptions {
  int zombiesPerTemplate = 12;  // two zombie templates
  int civilians = 8;
  int pickups = 6;
  int trafficCars = 6;
  int roadSegments = 8;
  // The program plays the targets of the level content file; without one, the built-in ladder.
  std::vector<float> targets = LevelTargets::BuiltIn();
  bool traffic = true;
  // The autoplay pilot, or none.
  std::optional<PilotMode> pilot;
  int pilotLevels = 1;  // level results before the pilot ends the run
  int miniGames = 3;    // page dots of the more-games slider: the promoted games listed
};

class GameScenes {
 public:
  static void BuildMenu(engine::Scene& scene, const GameSceneOptions& options);
  static void BuildGamePlay(engine::Scene& scene, const GameSceneOptions& options);
  static constexpr float kLaneX[3] = {-4.0f, 0.0f, 4.0f};
  static constexpr float kSegmentLength = 60.0f;
  // The road's width, centred on x = 0 all along.
  static constexpr float kRoadWidth = 14.0f;
};
