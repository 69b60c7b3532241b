#include "game/EffectButtonGlow.h"

#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/tween/Tweens.h"
#include "game/ElementPosition.h"

void EffectButtonGlow::OnEnable() {
  ElementPosition::SetLocalPosition(gameObject(), mPosStart);
  engine::Weak<engine::GameObject> self(&gameObject());
  const engine::Vector3 start = mPosStart;
  // The wait comes before every sweep; between sweeps the glow waits at the start, out of
  // sight, instead of resting on the button's far edge.
  ElementPosition::MoveLocal(gameObject(), mPosEnd, mTime)
      .SetDelay(mDelay, true)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart)
      .OnStepComplete([self, start] {
        if (engine::GameObject* g = self.Get()) ElementPosition::SetLocalPosition(*g, start);
      });
}

void EffectButtonGlow::OnDisable() {
  engine::Tweens::Kill(gameObject());
  ElementPosition::SetLocalPosition(gameObject(), mPosStart);
}
