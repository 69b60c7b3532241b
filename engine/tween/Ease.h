#pragma once
// Easing curves by name: how a tween's progress (0..1 of its time) maps to the share of the
// way it has gone. The back, elastic and bounce curves leave 0..1 on the way.

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The curve of that name ("OutBack", "InOutQuad", ...; exact spelling), or nothing.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);
// The eased share for progress t; t is clamped to 0..1 first, and the ends are exact.
float EaseValue(Ease ease, float t);

}  // namespace engine
