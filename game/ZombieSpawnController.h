#pragma once
// The end-of-level group: when first activated it places one standing zombie at each spawn
// point, posed as the point is, watching the player car.

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Weak.h"

class ZombieSpawnController : public engine::Component {
 public:
  std::vector<engine::Weak<engine::GameObject>> spawnPoints;
  std::vector<engine::Prefab> allZombies;

  void Start() override;
};
