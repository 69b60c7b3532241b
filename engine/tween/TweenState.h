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
  const void* owner = nullptr;  // the object whose tweens Tweens::Kill finds it by

  std::function<Values()> get;  // read when the tween starts (after its delay)
  std::function<void(const Values&)> set;
  Values from{};
  Values to{};

  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;  // -1: for ever
  LoopType loopType = LoopType::Restart;
  TweenUpdate update = TweenUpdate::GameTime;
  std::function<void()> onComplete;

  double elapsed = 0;
  bool started = false;
  bool killed = false;
  long createdFrame = 0;
};

// Jumps to the end value of the last loop, ends the tween and calls its completion.
void FinishTween(TweenState& s);
bool TweenTargetGone(const TweenState& s);

}  // namespace engine::detail
