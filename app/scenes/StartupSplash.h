#pragma once
// What the player sees while the start-up scene works (connectivity probe, configuration,
// version check): the game's title on the menu's backdrop and the hub's loading spinner, from
// the scene's first frame until the next scene replaces it. The spinner gives way to any
// native dialog the start-up raises (the update dialog), which must be answerable.

#include "engine/Component.h"

class StartupSplash : public engine::Component {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  bool spinning() const { return spinning_; }

 private:
  void Spin(bool on);
  bool spinning_ = false;
};
