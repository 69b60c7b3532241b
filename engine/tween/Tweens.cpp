#include "engine/tween/Tweens.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SystemHook.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/tween/TweenState.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

using detail::TweenState;
using Values = TweenState::Values;

void Step();

struct TweenWorld {
  std::vector<std::shared_ptr<TweenState>> tweens;
  SystemHook hook{&Engine::OnLateFrame, [] { Step(); }, [this] { tweens.clear(); }};
};

TweenWorld& T() {
  static TweenWorld world;
  return world;
}

bool TargetGone(const TweenState& s) { return s.bound && s.life.expired(); }

// The value at progress p (0..1) of loop number `loop`.
Values ValueAt(const TweenState& s, long loop, float p) {
  float share = 0;
  switch (s.loopType) {
    case LoopType::Restart:
      share = EaseValue(s.ease, p);
      break;
    case LoopType::Yoyo:
      share = loop % 2 == 0 ? EaseValue(s.ease, p) : EaseValue(s.ease, 1.0f - p);
      break;
    case LoopType::Incremental:
      share = static_cast<float>(loop) + EaseValue(s.ease, p);
      break;
  }
  Values v{};
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = s.from[i] + (s.to[i] - s.from[i]) * share;
  return v;
}

void Begin(TweenState& s) {
  s.started = true;
  if (s.get) s.from = s.get();
}

void Apply(TweenState& s, const Values& v) {
  if (s.set) s.set(v);
}

void Finish(TweenState& s) {
  if (!s.started) Begin(s);
  long last = s.loops < 0 ? 0 : s.loops - 1;
  Apply(s, ValueAt(s, last, 1.0f));
  s.killed = true;
  if (auto call = std::move(s.onComplete)) call();
}

void Advance(TweenState& s, double dt) {
  s.elapsed += dt;
  if (s.elapsed < s.delay) return;
  if (!s.started) Begin(s);
  const double t = s.elapsed - s.delay;
  if (s.duration <= 0) {
    Finish(s);
    return;
  }
  const double loop = std::floor(t / s.duration);
  if (s.loops >= 0 && loop >= s.loops) {
    Finish(s);
    return;
  }
  const float p = static_cast<float>((t - loop * s.duration) / s.duration);
  Apply(s, ValueAt(s, static_cast<long>(loop), p));
}

void Step() {
  auto& list = T().tweens;
  if (list.empty()) return;
  const long frame = Time::frameCount();
  // Tweens made by completion calls join the list and wait for the next frame.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::shared_ptr<TweenState> s = list[i];
    if (s->killed) continue;
    if (TargetGone(*s)) {
      s->killed = true;
      continue;
    }
    if (s->createdFrame == frame) continue;
    Advance(*s, s->update == TweenUpdate::RealTime ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
  std::erase_if(list, [](const auto& s) { return s->killed; });
}

std::shared_ptr<TweenState> Make(float duration) {
  auto s = std::make_shared<TweenState>();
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
void FinishTween(TweenState& s) { Finish(s); }
bool TweenTargetGone(const TweenState& s) { return TargetGone(s); }
}  // namespace detail

Tween Tweens::AnchorPos(RectTransform& target, Vector2 to, float duration) {
  auto s = MakeFor(target, duration);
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
  s->set = [rt](const Values& v) { rt->SetAnchoredPosition({v[0], rt->anchoredPosition().y}); };
  s->to = {to, 0, 0};
  return Tween(s);
}

Tween Tweens::AnchorPosY(RectTransform& target, float to, float duration) {
  auto s = MakeFor(target, duration);
  RectTransform* rt = &target;
  s->get = [rt] { return Values{rt->anchoredPosition().y, 0, 0}; };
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

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  auto s = Make(duration);
  s->from = {from, 0, 0};
  s->to = {to, 0, 0};
  s->set = [onValue = std::move(onValue)](const Values& v) {
    if (onValue) onValue(v[0]);
  };
  return Tween(s);
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> call) {
  auto s = Make(0);
  s->delay = seconds > 0 ? seconds : 0;
  s->onComplete = std::move(call);
  return Tween(s);
}

int Tweens::Kill(const GameObject& object, bool complete) {
  int killed = 0;
  // Completion calls may make or kill tweens: walk a copy.
  auto list = T().tweens;
  for (auto& s : list) {
    if (s->killed || s->owner != &object || TargetGone(*s)) continue;
    ++killed;
    if (complete) {
      Finish(*s);
    } else {
      s->killed = true;
    }
  }
  return killed;
}

void Tweens::KillAll() {
  for (auto& s : T().tweens) s->killed = true;
}

int Tweens::ActiveCount() {
  int n = 0;
  for (auto& s : T().tweens) n += !s->killed && !TargetGone(*s);
  return n;
}

}  // namespace engine
