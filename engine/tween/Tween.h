#pragma once
// A handle to one tween: set its delay, curve, loops, clock and completion call right after
// making it (Tweens::...), or kill it. A handle outlives its tween harmlessly: once the tween
// has ended, the handle's calls do nothing.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenSettings.h"

namespace engine {

class GameObject;
namespace detail {
struct TweenState;
}

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}

  // Seconds before the tween starts; its start value is read when it starts. With everyLoop
  // the wait comes before every loop (the tween stands where the last loop left it, or where
  // its step call put it, meanwhile).
  Tween& SetDelay(float seconds, bool everyLoop = false);
  Tween& SetEase(Ease ease);
  // An unknown name keeps the current curve and is logged.
  Tween& SetEase(std::string_view name);
  // Number of runs (1 by default; -1 for ever).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetUpdate(TweenUpdate update);
  // Ties the tween to an object: it stops when the object is destroyed (as well as when its
  // own target is) and Tweens::Kill finds it by that object instead of its target's.
  Tween& SetLink(GameObject& object);
  // Called once when the last loop ends (or on Kill(true)); not when the tween is killed or
  // its target is destroyed.
  Tween& OnComplete(std::function<void()> call);
  // Called at the end of every loop (the last one too, before the completion call).
  Tween& OnStepComplete(std::function<void()> call);
  // Rounds the animated values to whole numbers (pixel snapping); off by default.
  Tween& SetSnapping(bool snapping);

  // Ends the tween; with complete, it first jumps to its end value and calls its completion.
  void Kill(bool complete = false);
  // Not yet ended (waiting for its delay or running).
  bool IsActive() const;

 private:
  std::shared_ptr<detail::TweenState> state_;
};

}  // namespace engine
