/*
 * Starts a timed wait tied to the page and, when it completes, hides the video offer and shows the
 * plain choice; the caller gets the tween that runs it.
 */
#include "game/FailCountdown.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/UIText.h"

namespace FailCountdown {

engine::Tween Start(engine::GameObject& page, const engine::Weak<engine::UIText>& timer,
                    const engine::Weak<engine::GameObject>& continue_ad,
                    const engine::Weak<engine::GameObject>& nothanks) {
  // Holds weak references by copy, since it runs seconds after Start has returned and either
  // object may be gone by then.
  auto done = [continue_ad, nothanks] {
    if (engine::GameObject* offer = continue_ad.Get()) offer->SetActive(false);
    if (engine::GameObject* plain = nothanks.Get()) plain->SetActive(true);
  };
  if (engine::UIText* text = timer.Get()) {
    return engine::Tweens::Counter(*text, kFrom, 0, kSeconds).SetLink(page).OnComplete(done);
  }
  // Without a timer text the offer still ends on time.
  return engine::Tweens::DelayedCall(kSeconds, done).SetLink(page);
}

}  // namespace FailCountdown
