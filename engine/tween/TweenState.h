#pragma once
// What a running tween holds: its target's lifetime, how to read and write the animated value
// (up to three floats), its timing and its progress. Only the tween sources include it.

#include <array>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenSettings.h"

namespace engine::detail {

struct TweenState {
  using Values = std::array<float, 3>;

  // The tween stops, without completing, once its target is gone.
  std::weak_ptr<void> life;
  bool bound = false;
  // A linked object: the tween also stops when that one goes (its target may live on).
  std::weak_ptr<void> link;
  bool linked = false;
  const void* owner = nullptr;  // the object whose tweens Tweens::Kill finds it by

  std::function<Values()> get;  // read when the tween starts (after its delay)
  std::function<void(const Values&)> set;
  Values from{};
  Values to{};

  // A punch runs out from the start value and back to it: the offset at eased progress e is
  // punch * PunchShape(e); from and to are both the start value.
  bool punch = false;
  Values punchAmount{};
  int vibrato = 10;
  float elasticity = 1;
  // Whole numbers only (pixel snapping).
  bool snapping = false;

  float duration = 0;
  float delay = 0;
  bool delayEveryLoop = false;  // the delay comes before every loop, not only the first
  Ease ease = Ease::OutQuad;
  int loops = 1;  // -1: for ever
  LoopType loopType = LoopType::Restart;
  TweenUpdate update = TweenUpdate::GameTime;
  std::function<void()> onComplete;
  std::function<void()> onStepComplete;  // after every loop, the last one included

  double elapsed = 0;
  long completedLoops = 0;
  bool started = false;
  bool killed = false;
  long createdFrame = 0;
};

// The share of the punch at eased progress e (0..1): out to the punch first, then back and
// forth around the start with a linearly shrinking swing, ending at the start. Elasticity
// scales how far it swings past the start (0: never past it, 1: as far as it went out).
float PunchShape(float e, int vibrato, float elasticity);

// Jumps to the end value of the last loop, ends the tween and calls its completion.
void FinishTween(TweenState& s);
bool TweenTargetGone(const TweenState& s);

}  // namespace engine::detail
