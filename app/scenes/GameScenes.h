#pragma once
// The menu scene and the game scene: their objects and settings.

#include <optional>
#include <string>
#include <vector>

#include "app/runtime/AppOptions.h"
#include "engine/Scene.h"

struct GameSceneOptions {
  int zombiesPerTemplate = 12;  // two zombie templates
  int civilians = 8;
  int pickups = 6;
  int trafficCars = 6;
  int roadSegments = 8;
  // Each level 300 m longer than the one before; a quarter of an hour of play does not reach
  // the last one.
  std::vector<float> targets{0.3f, 0.6f, 0.9f, 1.2f, 1.5f, 1.8f, 2.1f, 2.4f,
                             2.7f, 3.0f, 3.3f, 3.6f, 3.9f, 4.2f, 4.5f, 4.8f};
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
