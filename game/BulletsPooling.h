#pragma once
// Lays out bullet pick-ups in the lanes ahead of the car; pick-ups may overlap.

#include <vector>

#include "engine/Prefab.h"
#include "game/CollectableController.h"
#include "game/LanePool.h"

class BulletsPooling : public LanePool<CollectableController> {
 public:
  struct AllObjects {
    engine::Prefab collectables;
    int frequence = 1;
  };

  static BulletsPooling* instance;
  // The live pool; looked up in the active scene when not yet known.
  static BulletsPooling* Instance();

  std::vector<AllObjects> Allcollectables;

  void OnDestroy() override;

 protected:
  void CreateAll() override;
  bool ClipsOnPlacement() const override { return false; }
};
