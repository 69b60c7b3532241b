#pragma once
// Sparks where the player's car scrapes or strikes traffic, and a short jolt of the main camera:
// the effect is moved to the contact point and played, once at a time, from the driving layer's
// contact hook.

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Weak.h"

namespace engine {
class ParticleSystem;
}

class CrashSparks : public engine::Component {
 public:
  engine::Weak<engine::ParticleSystem> sparks;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Connection contact_;
};
