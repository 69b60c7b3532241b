#pragma once
// The driving layer's handler of the menu scene: runs the simulation at time scale 1 and
// starts the game scene.

#include <string>

#include "engine/Component.h"

class MenuHandler : public engine::Component {
 public:
  static MenuHandler* Instance;
  std::string gameScene = "GamePlay";

  void Awake() override;
  void OnDestroy() override;
  void Play();
};
