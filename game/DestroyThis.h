#pragma once
// Removes a short-lived object (a fired projectile, a blood splash) a while after it appears.

#include "engine/Component.h"

class DestroyThis : public engine::Component {
 public:
  float delay = 1.0f;  // seconds of game time from being enabled

  void OnEnable() override;
  void DestroyObject();
};
