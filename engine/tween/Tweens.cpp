/*
 * Makes tweens and moves them on once per late frame. A factory fills a shared TweenState with how
 * to write its value, puts it in one static list and returns a Tween around the same state. Step
 * walks the list and gives each live tween its frame time through Advance, which works out loop
 * and progress, has ValueAt compute the value and Apply write it. A tween that ends is flagged as
 * killed and stays listed until the sweep at the end of Step. Writers hold raw pointers to their
 * targets, so TargetGone has to be checked before they run.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SystemHook.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/tween/TweenState.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"

namespace engine {
namespace {

using detail::TweenState;
using Values = TweenState::Values;

void Step();

struct TweenWorld {
  std::vector<std::shared_ptr<TweenState>> tweens;
  // The clearing callback captures this, so a TweenWorld must stay where it was built; T() keeps
  // the single static one.
  SystemHook hook{&Engine::OnLateFrame, [] { Step(); }, [this] { tweens.clear(); }};
};

TweenWorld& T() {
  static TweenWorld world;
  return world;
}

// The flags are needed because a weak_ptr that was never set also reports expired: without them a
// tween with no target or no link would count as gone at once.
bool TargetGone(const TweenState& s) { return (s.bound && s.life.expired()) || (s.linked && s.link.expired()); }

// The value at progress p (0..1) of loop number `loop`.
Values ValueAt(const TweenState& s, long loop, float p) {
  Values v{};
  if (s.punch) {
    const float share = detail::PunchShape(EaseValue(s.ease, p), s.vibrato, s.elasticity);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = s.from[i] + s.punchAmount[i] * share;
    return v;
  }
  float share = 0;
  switch (s.loopType) {
    case LoopType::Restart: share = EaseValue(s.ease, p); break;
    // Odd loops run the same curve backwards in time, so they end on the start value.
    case LoopType::Yoyo: share = loop % 2 == 0 ? EaseValue(s.ease, p) : EaseValue(s.ease, 1.0f - p); break;
    // Whole loops add up: from 10 to 20 with a linear curve, loop 2 at p = 0.5 has share 2.5 and
    // gives 35.
    case LoopType::Incremental: share = static_cast<float>(loop) + EaseValue(s.ease, p); break;
  }
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = s.from[i] + (s.to[i] - s.from[i]) * share;
  return v;
}

// Runs once, just before the first value is written, so the start value is the one the target has
// after the delay. Without a reader, as in Value and Counter, the preset start value stays.
void Begin(TweenState& s) {
  s.started = true;
  if (s.get) s.from = s.get();
  if (s.punch) s.to = s.from;
}

void Apply(TweenState& s, Values v) {
  if (s.snapping) {
    for (float& x : v) x = std::round(x);
  }
  if (s.set) s.set(v);
}

// Ends the tween at the end value of its last loop; `natural` when its last loop ran out
// (then the step call runs too), not when it is completed early.
void Finish(TweenState& s, bool natural) {
  if (!s.started) Begin(s);
  // The loop number decides where the tween rests: two Yoyo loops end in loop 1, back at the start
  // value. An endless tween has no last loop and is ended as if in its first.
  long last = s.loops < 0 ? 0 : s.loops - 1;
  Apply(s, ValueAt(s, last, 1.0f));
  // Set before the calls below, so a Kill made from inside them finds the tween already ended and
  // does not finish it a second time.
  s.killed = true;
  if (natural) {
    ++s.completedLoops;
    if (s.onStepComplete) s.onStepComplete();
  }
  // Moved into a local first, so the function being run stays alive even if the call sets a new
  // completion on this tween.
  if (auto call = std::move(s.onComplete)) call();
}

// Adds dt and works out the position from the total time, so no remainder is lost between loops.
// With a single delay of 0.5 and a duration of 2, 5.5 seconds elapsed give t = 5, loop 2, 1 second
// within it and p = 0.5. With the delay before every loop the cycle is 2.5 long, and 4 seconds
// elapsed give loop 1, 1.5 within it and again p = 0.5.
void Advance(TweenState& s, double dt) {
  s.elapsed += dt;
  const double wait = s.delayEveryLoop ? s.delay : 0.0;  // before each loop's run
  const double t = s.elapsed - (s.delayEveryLoop ? 0.0 : s.delay);
  if (t < 0) return;
  // Handled apart, since a zero duration could make the cycle zero and the division below invalid.
  // Such a tween ends in one go, whatever its loop count.
  if (s.duration <= 0) {
    if (t >= wait) Finish(s, true);
    return;
  }
  const double cycle = wait + s.duration;
  const long loop = static_cast<long>(std::floor(t / cycle));
  // Loops that ran out since the last step, each with its step call (a long frame may end
  // several); a call may kill the tween.
  while (s.completedLoops < loop) {
    if (s.loops >= 0 && s.completedLoops + 1 >= s.loops) {
      Finish(s, true);
      return;
    }
    if (!s.started) Begin(s);
    // Lands on the exact end of each loop passed, so the step call sees that value and not the
    // last one an earlier frame happened to write.
    Apply(s, ValueAt(s, s.completedLoops, 1.0f));
    ++s.completedLoops;
    if (s.onStepComplete) {
      s.onStepComplete();
      // The step call may have destroyed the target, and the next write would then go through a
      // dangling pointer.
      if (s.killed || TargetGone(s)) return;
    }
  }
  const double within = t - static_cast<double>(loop) * cycle;
  // Still in the wait before this loop: nothing is written, so the value stays as it was left.
  if (within < wait) return;
  if (!s.started) Begin(s);
  const float p = static_cast<float>((within - wait) / s.duration);
  Apply(s, ValueAt(s, loop, p));
}

void Step() {
  auto& list = T().tweens;
  if (list.empty()) return;
  const long frame = Time::frameCount();
  // Tweens made by completion calls join the list and wait for the next frame.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Calls out may add tweens (the list may grow and move) but none leaves the list before
    // the sweep below, so the state itself stays put.
    TweenState* s = list[i].get();
    if (s->killed) continue;
    if (TargetGone(*s)) {
      s->killed = true;
      continue;
    }
    // A tween made earlier in this same frame waits too, so it is not charged with frame time from
    // before it existed.
    if (s->createdFrame == frame) continue;
    Advance(*s, s->update == TweenUpdate::RealTime ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
  std::erase_if(list, [](const auto& s) { return s->killed; });
}

std::shared_ptr<TweenState> Make(float duration) {
  auto s = std::make_shared<TweenState>();
  // Negative, NaN and infinite durations become 0, which keeps Advance's cycle finite.
  s->duration = duration > 0 && std::isfinite(duration) ? duration : 0;
  s->createdFrame = Time::frameCount();
  T().hook.Ensure();
  T().tweens.push_back(s);
  return s;
}

// A tween of a component's value: it lives as long as the component.
std::shared_ptr<TweenState> MakeFor(Component& target, float duration) {
  auto s = Make(duration);
  s->life = target.LifetimeToken();
  s->bound = true;
  s->owner = &target.gameObject();
  return s;
}

// Used for transforms, which are tied to the lifetime of their game object.
std::shared_ptr<TweenState> MakeFor(GameObject& target, float duration) {
  auto s = Make(duration);
  s->life = target.LifetimeToken();
  s->bound = true;
  s->owner = &target;
  return s;
}

Values Of(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 ToVector3(const Values& v) { return {v[0], v[1], v[2]}; }

}  // namespace

namespace detail {
void FinishTween(TweenState& s) { Finish(s, false); }

float PunchShape(float e, int vibrato, float elasticity) {
  if (!(e > 0.0f) || e >= 1.0f) return 0.0f;
  constexpr float kPi = 3.14159265358979f;
  const float wave = std::sin(e * kPi * 2.0f * static_cast<float>(vibrato > 0 ? vibrato : 1));
  const float swing = wave >= 0 ? wave : wave * std::clamp(elasticity, 0.0f, 1.0f);
  return swing * (1.0f - e);
}
bool TweenTargetGone(const TweenState& s) { return TargetGone(s); }
}  // namespace detail

Tween Tweens::AnchorPos(RectTransform& target, Vector2 to, float duration, bool snapping) {
  auto s = MakeFor(target, duration);
  s->snapping = snapping;
  RectTransform* rt = &target;
  s->get = [rt] { return Values{rt->anchoredPosition().x, rt->anchoredPosition().y, 0}; };
  s->set = [rt](const Values& v) { rt->SetAnchoredPosition({v[0], v[1]}); };
  s->to = {to.x, to.y, 0};
  return Tween(s);
}

Tween Tweens::AnchorPosX(RectTransform& target, float to, float duration) {
  auto s = MakeFor(target, duration);
  RectTransform* rt = &target;
  s->get = [rt] { return Values{rt->anchoredPosition().x, 0, 0}; };
  // Reads y afresh at each write, so a tween of y or other code can move it at the same time.
  s->set = [rt](const Values& v) { rt->SetAnchoredPosition({v[0], rt->anchoredPosition().y}); };
  s->to = {to, 0, 0};
  return Tween(s);
}

Tween Tweens::AnchorPosY(RectTransform& target, float to, float duration) {
  auto s = MakeFor(target, duration);
  RectTransform* rt = &target;
  s->get = [rt] { return Values{rt->anchoredPosition().y, 0, 0}; };
  // The animated y travels in slot 0; x is read afresh and kept.
  s->set = [rt](const Values& v) { rt->SetAnchoredPosition({rt->anchoredPosition().x, v[0]}); };
  s->to = {to, 0, 0};
  return Tween(s);
}

Tween Tweens::Move(Transform& target, Vector3 to, float duration) {
  auto s = MakeFor(target.gameObject(), duration);
  Transform* t = &target;
  s->get = [t] { return Of(t->position()); };
  s->set = [t](const Values& v) { t->SetPosition(ToVector3(v)); };
  s->to = Of(to);
  return Tween(s);
}

Tween Tweens::LocalMove(Transform& target, Vector3 to, float duration) {
  auto s = MakeFor(target.gameObject(), duration);
  Transform* t = &target;
  s->get = [t] { return Of(t->localPosition()); };
  s->set = [t](const Values& v) { t->SetLocalPosition(ToVector3(v)); };
  s->to = Of(to);
  return Tween(s);
}

Tween Tweens::Scale(Transform& target, Vector3 to, float duration) {
  auto s = MakeFor(target.gameObject(), duration);
  Transform* t = &target;
  s->get = [t] { return Of(t->localScale()); };
  s->set = [t](const Values& v) { t->SetLocalScale(ToVector3(v)); };
  s->to = Of(to);
  return Tween(s);
}

Tween Tweens::Fade(CanvasGroup& target, float to, float duration) {
  auto s = MakeFor(target, duration);
  CanvasGroup* g = &target;
  s->get = [g] { return Values{g->alpha(), 0, 0}; };
  s->set = [g](const Values& v) { g->SetAlpha(v[0]); };
  s->to = {to, 0, 0};
  return Tween(s);
}

// Has no target and no owner, so Tweens::Kill finds it only after SetLink. Whatever onValue
// captures must outlive the tween or be covered by such a link.
Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  auto s = Make(duration);
  s->from = {from, 0, 0};
  s->to = {to, 0, 0};
  s->set = [onValue = std::move(onValue)](const Values& v) {
    if (onValue) onValue(v[0]);
  };
  return Tween(s);
}

// A tween of zero length with nothing to write: only its delay and completion matter. Even with no
// delay the call waits for a later frame's step, and Kill(true) on the handle runs it at once.
Tween Tweens::DelayedCall(float seconds, std::function<void()> call) {
  auto s = Make(0);
  s->delay = seconds > 0 ? seconds : 0;
  s->onComplete = std::move(call);
  return Tween(s);
}

Tween Tweens::CanvasMove(RectTransform& target, Vector2 to, float duration) {
  auto s = MakeFor(target, duration);
  RectTransform* rt = &target;
  s->get = [rt] { return Values{rt->canvasPosition().x, rt->canvasPosition().y, 0}; };
  // MoveInCanvas is given an offset, so the way still to go is measured from the current position
  // at every write.
  s->set = [rt](const Values& v) { rt->MoveInCanvas(Vector2{v[0], v[1]} - rt->canvasPosition()); };
  s->to = {to.x, to.y, 0};
  return Tween(s);
}

namespace {

// Sets no start or end value; Begin fills in both once the tween starts.
std::shared_ptr<TweenState> Punch(std::shared_ptr<TweenState> s, Values amount, int vibrato, float elasticity) {
  s->punch = true;
  s->punchAmount = amount;
  s->vibrato = vibrato;
  s->elasticity = elasticity;
  return s;
}

}  // namespace

Tween Tweens::PunchLocalPosition(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
  auto s = Punch(MakeFor(target.gameObject(), duration), Of(punch), vibrato, elasticity);
  Transform* t = &target;
  s->get = [t] { return Of(t->localPosition()); };
  s->set = [t](const Values& v) { t->SetLocalPosition(ToVector3(v)); };
  return Tween(s);
}

Tween Tweens::PunchAnchorPos(RectTransform& target, Vector2 punch, float duration, int vibrato, float elasticity,
                             bool snapping) {
  auto s = Punch(MakeFor(target, duration), {punch.x, punch.y, 0}, vibrato, elasticity);
  RectTransform* rt = &target;
  s->get = [rt] { return Values{rt->anchoredPosition().x, rt->anchoredPosition().y, 0}; };
  s->set = [rt](const Values& v) { rt->SetAnchoredPosition({v[0], v[1]}); };
  s->snapping = snapping;
  return Tween(s);
}

Tween Tweens::PunchScale(Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
  auto s = Punch(MakeFor(target.gameObject(), duration), Of(punch), vibrato, elasticity);
  Transform* t = &target;
  s->get = [t] { return Of(t->localScale()); };
  s->set = [t](const Values& v) { t->SetLocalScale(ToVector3(v)); };
  return Tween(s);
}

std::string Tweens::FormatCount(long long value, bool thousandsSeparators) {
  // Negating the lowest long long would overflow, so 1 is added before the negation and again
  // after it, as unsigned: -5 becomes -4, then 4, then 5.
  const unsigned long long magnitude =
      value < 0 ? static_cast<unsigned long long>(-(value + 1)) + 1ULL : static_cast<unsigned long long>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out = value < 0 ? "-" : "";
  out.reserve(out.size() + digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits left are a multiple of three: 1234567 gets one with 6 left and
    // one with 3 left, giving 1,234,567. The test on i keeps 123456 from starting with a comma.
    if (thousandsSeparators && i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

Tween Tweens::Counter(UIText& target, int from, int to, float duration, bool thousandsSeparators) {
  auto s = MakeFor(target, duration);
  UIText* text = &target;
  s->from = {static_cast<float>(from), 0, 0};
  s->to = {static_cast<float>(to), 0, 0};
  // The number shown is one the count has reached: rounded towards where it started, so a
  // countdown shows 0 only when it is over and a count up shows its end only at the end.
  const bool up = to >= from;
  s->set = [text, thousandsSeparators, up](const Values& v) {
    const double x = static_cast<double>(v[0]);
    text->SetText(
        FormatCount(static_cast<long long>(up ? std::floor(x + 1e-4) : std::ceil(x - 1e-4)), thousandsSeparators));
  };
  return Tween(s);
}

int Tweens::Kill(const GameObject& object, bool complete) {
  int killed = 0;
  // Completion calls may make or kill tweens: walk a copy.
  auto list = T().tweens;
  for (auto& s : list) {
    // Checked anew for each tween, as an earlier completion call may have killed it or destroyed
    // its target.
    if (s->killed || s->owner != &object || TargetGone(*s)) continue;
    ++killed;
    if (complete) {
      Finish(*s, false);
    } else {
      s->killed = true;
    }
  }
  return killed;
}

// Only flags, without completion calls; taking entries out here would break Step's walk when a
// tween's call gets here.
void Tweens::KillAll() {
  for (auto& s : T().tweens) s->killed = true;
}

int Tweens::ActiveCount() {
  int n = 0;
  // Ended tweens stay listed until the next sweep, and a target may have gone since the last one,
  // so the list's size would count too many.
  for (auto& s : T().tweens) n += !s->killed && !TargetGone(*s);
  return n;
}

}  // namespace engine
