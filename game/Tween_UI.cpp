#include "game/Tween_UI.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ElementPosition.h"

using engine::GameObject;
using engine::Vector3;

Tween_UI* Tween_UI::Instance = nullptr;

namespace {

// Fading needs a CanvasGroup; one is added on first use and found again on later calls, so objects
// need no set-up.
engine::CanvasGroup& Group(GameObject& obj) {
  if (auto* g = obj.GetComponent<engine::CanvasGroup>()) return *g;
  return obj.AddComponent<engine::CanvasGroup>();
}

// Hides obj after the given real seconds, unless it is gone by then.
void HideLater(GameObject& obj, float seconds) {
  engine::Weak<GameObject> target(&obj);
  // Real time lets the hide happen even while the time scale is 0, as on a paused game.
  engine::Tweens::DelayedCall(seconds,
                              [target] {
                                if (GameObject* g = target.Get()) g->SetActive(false);
                              })
      .SetUpdate(engine::TweenUpdate::RealTime)
      .SetLink(obj);
}

void PopIn(GameObject& obj, float d, Vector3 scale) {
  obj.SetActive(true);
  auto& group = Group(obj);
  // Alpha and scale are set before the tweens are made, so a repeated call starts again from
  // invisible and half size.
  group.SetAlpha(0);
  obj.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  engine::Tweens::Scale(obj.transform(), scale, d).SetEase(engine::Ease::Linear);
  engine::Tweens::Fade(group, 1, d);
}

}  // namespace

void Tween_UI::Awake() { Instance = this; }

void Tween_UI::OnDestroy() {
  // Cleared only if it still points here, so a newer instance stays registered.
  if (Instance == this) Instance = nullptr;
}

void Tween_UI::TweenerIn1(GameObject& obj, float d) { PopIn(obj, d, {1, 1, 1}); }

void Tween_UI::TweenerInalt1(GameObject& obj, float d, Vector3 Scale) { PopIn(obj, d, Scale); }

void Tween_UI::TweenerOut1(GameObject& obj, float d) {
  auto& group = Group(obj);
  // The object starts fully opaque at scale 1, whatever state an earlier animation left it in.
  group.SetAlpha(1);
  obj.transform().SetLocalScale({1, 1, 1});
  engine::Tweens::Scale(obj.transform(), {0.5f, 0.5f, 0.5f}, d);
  engine::Tweens::Fade(group, 0, d);
  // The wait is the fixed kOutHideSeconds, whatever d is; AlphaFadeOut waits for d instead.
  HideLater(obj, kOutHideSeconds);
}

void Tween_UI::AlphaFadeIn(GameObject& obj, float d) {
  obj.SetActive(true);
  auto& group = Group(obj);
  group.SetAlpha(0);
  engine::Tweens::Fade(group, 1, d);
}

void Tween_UI::AlphaFadeOut(GameObject& obj, float d) {
  auto& group = Group(obj);
  group.SetAlpha(1);
  engine::Tweens::Fade(group, 0, d);
  HideLater(obj, d);
}

// The end position comes before the start here, the reverse of TwwenTop. Both are anchored
// positions.
void Tween_UI::TweenInSide(GameObject& obj, float d, engine::Vector2 endPosition, engine::Vector2 startPosition) {
  obj.SetActive(true);
  auto& rt = engine::RectTransform::Of(obj);
  rt.SetAnchoredPosition(startPosition);
  engine::Tweens::AnchorPos(rt, endPosition, d, false).SetEase(engine::Ease::InQuint);
}

void Tween_UI::TwwenPunch(GameObject& obj, float d, Vector3 punch) {
  ElementPosition::PunchLocal(obj, punch, d, 10, 1, false);
}

void Tween_UI::TwwenTop(GameObject& obj, float d, engine::Vector2 startPosition, engine::Vector2 endPosition) {
  obj.SetActive(true);
  auto& group = Group(obj);
  group.SetAlpha(0);
  ElementPosition::SetLocalPosition(obj, {startPosition.x, startPosition.y, 0});
  engine::Tweens::AnchorPos(engine::RectTransform::Of(obj), endPosition, d).SetEase(engine::Ease::InQuint);
  engine::Tweens::Fade(group, 1, d);
}

void Tween_UI::TweenScaleSmall(GameObject& obj, float d) {
  obj.SetActive(true);
  obj.transform().SetLocalScale({1, 1, 1});
  engine::Weak<GameObject> target(&obj);
  // Grows to 1.5 and then shrinks back to 1, each taking d, so a d of 0.2 makes a pulse of 0.4.
  // The second tween is made only when the first completes, and the weak reference skips it if the
  // object is gone by then.
  engine::Tweens::Scale(obj.transform(), {1.5f, 1.5f, 1.5f}, d).OnComplete([target, d] {
    if (GameObject* g = target.Get()) engine::Tweens::Scale(g->transform(), {1, 1, 1}, d);
  });
}
