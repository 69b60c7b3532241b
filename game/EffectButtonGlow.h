#pragma once
// Sweeps a glow sprite across a button for as long as it is shown: a wait, a straight sweep
// from the start to the end, back to the start, again.

#include "engine/Component.h"
#include "engine/Vector3.h"

class EffectButtonGlow : public engine::Component {
 public:
  engine::Vector3 mPosStart;
  engine::Vector3 mPosEnd;
  float mTime = 1.0f;   // seconds per sweep
  float mDelay = 1.0f;  // seconds before each sweep

  void OnEnable() override;
  void OnDisable() override;
};
