/*
 * Writes a tween's settings straight into the TweenState that the handle shares with the running
 * list, so a change is seen at the tween's next step. Each setter skips an empty handle and
 * returns the handle itself for chaining. Kill either flags the state or has FinishTween complete
 * it.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/tween/TweenState.h"

namespace engine {

Tween& Tween::SetDelay(float seconds, bool everyLoop) {
  if (state_) {
    state_->delay = seconds > 0 && std::isfinite(seconds) ? seconds : 0;
    state_->delayEveryLoop = everyLoop;
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}

Tween& Tween::SetEase(std::string_view name) {
  if (auto ease = EaseFromName(name)) return SetEase(*ease);
  Log::Warning("tween: no easing curve named \"" + std::string(name) + "\"");
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (state_) {
    // Any negative count becomes -1, for ever, and 0 becomes a single run.
    state_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    state_->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(TweenUpdate update) {
  if (state_) state_->update = update;
  return *this;
}

Tween& Tween::SetLink(GameObject& object) {
  if (state_) {
    state_->link = object.LifetimeToken();
    state_->linked = true;
    // Replaces the owner taken from the target; the target's own lifetime is still watched.
    state_->owner = &object;
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> call) {
  if (state_) state_->onComplete = std::move(call);
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> call) {
  if (state_) state_->onStepComplete = std::move(call);
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (state_) state_->snapping = snapping;
  return *this;
}

bool Tween::IsActive() const { return state_ && !state_->killed; }

void Tween::Kill(bool complete) {
  if (!state_ || state_->killed) return;
  // Completing writes the end value through the target, so a tween whose target is gone is only
  // flagged.
  if (complete && !detail::TweenTargetGone(*state_)) {
    detail::FinishTween(*state_);
  } else {
    state_->killed = true;
  }
}

}  // namespace engine
