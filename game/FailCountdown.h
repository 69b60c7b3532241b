#pragma once
// The failed pages' countdown: the timer counts from 5 down to 0 over 7 seconds; then the
// video offer gives way to the plain choice.

#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/tween/Tween.h"

namespace engine {
class UIText;
}

namespace FailCountdown {

constexpr int kFrom = 5;
constexpr float kSeconds = 7.0f;

// Runs on the page's object: destroying the page stops it.
engine::Tween Start(engine::GameObject& page, const engine::Weak<engine::UIText>& timer,
                    const engine::Weak<engine::GameObject>& continue_ad,
                    const engine::Weak<engine::GameObject>& nothanks);

}  // namespace FailCountdown
