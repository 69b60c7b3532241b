#pragma once
// Lays out walking civilians in the lanes ahead of the car.

#include <vector>

#include "engine/Prefab.h"
#include "game/CivilianController.h"
#include "game/LanePool.h"

class CivilianPooling : public LanePool<CivilianController> {
 public:
  struct AllCivilians {
    engine::Prefab civilian;
    int frequence = 1;
  };

  static CivilianPooling* instance;
  // The live pool; looked up in the active scene when not yet known.
  static CivilianPooling* Instance();

  std::vector<AllCivilians> civilians;

  void OnDestroy() override;

 protected:
  void CreateAll() override;
  bool ClipsOnPlacement() const override { return true; }
};
