#pragma once
// Dust thrown up behind the car while its wheels run off the road's edge and it moves: the
// effect is played at the car's rear, again and again for as long as it stays off.

#include "engine/Component.h"
#include "engine/Vector3.h"
#include "engine/Weak.h"

namespace engine {
class ParticleSystem;
}

class RoadDust : public engine::Component {
 public:
  engine::Weak<engine::ParticleSystem> dust;
  float roadHalfWidth = 7.0f;  // the road runs along z, centred on x = 0
  float carHalfWidth = 1.0f;
  float carHalfLength = 2.0f;

  void Update() override;

 private:
  engine::Vector3 last_;
  bool seen_ = false;
};
