#include "game/UIitemanimation.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "game/ElementPosition.h"

using engine::Vector3;

void UIitemanimation::Awake() {
  (void)isAudio;
  if (Currentanimationtype == Animationtype::Move) intitalpos = ElementPosition::WorldPosition(gameObject());
  if (initscalval.sqrMagnitude() < 1e-10f) initscalval = transform().localScale();
}

void UIitemanimation::OnEnable() {
  transform().SetLocalScale(initscalval);
  MoveAway();
  // With the default Delayvalue, motion starts 0.1 + 0.5 = 0.6 s after enabling and ends at 1.1 s.
  Invoke("Animation", kStartDelay, [this] { Animation(); });
}

void UIitemanimation::MoveAway() {
  switch (Currentanimationtype) {
    case Animationtype::scale: transform().SetLocalScale(Vector3::zero()); break;
    case Animationtype::Move: {
      Vector3 p = ElementPosition::WorldPosition(gameObject());
      switch (Currentanimationmovedirection) {
        case Moveanimationdirection::Right: p.x = kAway; break;
        case Moveanimationdirection::Left: p.x = -kAway; break;
        case Moveanimationdirection::Up: p.y = kAway; break;
        case Moveanimationdirection::Down: p.y = -kAway; break;
      }
      ElementPosition::SetWorldPosition(gameObject(), p);
      break;
    }
    case Animationtype::Alpha:
      if (auto* graphic = gameObject().GetComponent<engine::Graphic>()) graphic->color = engine::Color(0, 0, 0, 0);
      break;
  }
}

void UIitemanimation::Animation() {
  switch (Currentanimationtype) {
    case Animationtype::scale:
      engine::Tweens::Scale(transform(), initscalval, kSeconds).SetDelay(Delayvalue).SetEase(engine::Ease::OutBack);
      break;
    case Animationtype::Move:
      ElementPosition::MoveWorld(gameObject(), intitalpos, kSeconds).SetDelay(Delayvalue);
      break;
    case Animationtype::Alpha: {
      engine::Weak<engine::Graphic> graphic(gameObject().GetComponent<engine::Graphic>());
      engine::Tweens::Value(0, 1, kSeconds,
                            [graphic](float v) {
                              if (engine::Graphic* g = graphic.Get()) g->color = engine::Color(v, v, v, v);
                            })
          .SetDelay(Delayvalue)
          .SetLink(gameObject());
      break;
    }
  }
}

void UIitemanimation::OnDisable() {
  transform().SetLocalScale(initscalval);
  CancelInvoke("Animation");
  engine::Tweens::Kill(gameObject());
}
