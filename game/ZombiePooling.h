#pragma once
// Lays out walking zombies in the lanes ahead of the car.

#include <vector>

#include "engine/Prefab.h"
#include "game/LanePool.h"
#include "game/ZombieController.h"

class ZombiePooling : public LanePool<ZombieController> {
 public:
  struct Allzombies {
    engine::Prefab zombie;
    int frequence = 1;
  };

  static ZombiePooling* instance;
  // The live pool; looked up in the active scene when not yet known.
  static ZombiePooling* Instance();

  std::vector<Allzombies> zombies;

  void OnDestroy() override;

 protected:
  void CreateAll() override;
  bool ClipsOnPlacement() const override { return true; }
};
