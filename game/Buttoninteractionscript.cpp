#include "game/Buttoninteractionscript.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"

void Buttoninteractionscript::Awake() {
  if (auto* button = gameObject().GetComponent<engine::Button>())
    click_ = button->onClick.Connect([this] { OnPress(); });
}

void Buttoninteractionscript::OnPress() {
  // A press during a punch first puts the scale back: the new punch must start from the
  // resting scale, or quick presses would leave the button grown.
  punch_.Kill(true);
  punch_ = engine::Tweens::PunchScale(transform(), {Scalevaluenew, Scalevaluenew, 0}, kSeconds)
               .SetEase(engine::Ease::OutBack);
  isonce = true;
  (void)isonce;
}

void Buttoninteractionscript::OnDisable() {
  punch_.Kill();
  transform().SetLocalScale({1, 1, 1});
}
