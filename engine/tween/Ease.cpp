/*
 * Finds easing curves by value or by name and evaluates them, with the formulas themselves taken
 * from tweeny. One constexpr table ties each Ease value to its name and to a plain function
 * pointer. Going by value is an index into that table, while going by name scans it. Progress at
 * or beyond either end is answered before a curve is called, and a value with no row in the table
 * behaves as linear.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <utility>

#include <tweeny/easing.h>

namespace engine {
namespace {

// Fixes the start at 0 and the end at 1, so the result is the share of the way, and gives every
// curve the one signature that Entry::curve can point to.
template <class Curve>
float Run(float t) {
  return Curve::template run<float>(t, 0.0f, 1.0f);
}

using E = tweeny::easing;

struct Entry {
  Ease ease;
  std::string_view name;
  float (*curve)(float);
};

constexpr std::array kCurves = {
    Entry{Ease::Linear, "Linear", Run<E::linearEasing>},
    Entry{Ease::InSine, "InSine", Run<E::sinusoidalInEasing>},
    Entry{Ease::OutSine, "OutSine", Run<E::sinusoidalOutEasing>},
    Entry{Ease::InOutSine, "InOutSine", Run<E::sinusoidalInOutEasing>},
    Entry{Ease::InQuad, "InQuad", Run<E::quadraticInEasing>},
    Entry{Ease::OutQuad, "OutQuad", Run<E::quadraticOutEasing>},
    Entry{Ease::InOutQuad, "InOutQuad", Run<E::quadraticInOutEasing>},
    Entry{Ease::InCubic, "InCubic", Run<E::cubicInEasing>},
    Entry{Ease::OutCubic, "OutCubic", Run<E::cubicOutEasing>},
    Entry{Ease::InOutCubic, "InOutCubic", Run<E::cubicInOutEasing>},
    Entry{Ease::InQuart, "InQuart", Run<E::quarticInEasing>},
    Entry{Ease::OutQuart, "OutQuart", Run<E::quarticOutEasing>},
    Entry{Ease::InOutQuart, "InOutQuart", Run<E::quarticInOutEasing>},
    Entry{Ease::InQuint, "InQuint", Run<E::quinticInEasing>},
    Entry{Ease::OutQuint, "OutQuint", Run<E::quinticOutEasing>},
    Entry{Ease::InOutQuint, "InOutQuint", Run<E::quinticInOutEasing>},
    Entry{Ease::InExpo, "InExpo", Run<E::exponentialInEasing>},
    Entry{Ease::OutExpo, "OutExpo", Run<E::exponentialOutEasing>},
    Entry{Ease::InOutExpo, "InOutExpo", Run<E::exponentialInOutEasing>},
    Entry{Ease::InCirc, "InCirc", Run<E::circularInEasing>},
    Entry{Ease::OutCirc, "OutCirc", Run<E::circularOutEasing>},
    Entry{Ease::InOutCirc, "InOutCirc", Run<E::circularInOutEasing>},
    Entry{Ease::InElastic, "InElastic", Run<E::elasticInEasing>},
    Entry{Ease::OutElastic, "OutElastic", Run<E::elasticOutEasing>},
    Entry{Ease::InOutElastic, "InOutElastic", Run<E::elasticInOutEasing>},
    Entry{Ease::InBack, "InBack", Run<E::backInEasing>},
    Entry{Ease::OutBack, "OutBack", Run<E::backOutEasing>},
    Entry{Ease::InOutBack, "InOutBack", Run<E::backInOutEasing>},
    Entry{Ease::InBounce, "InBounce", Run<E::bounceInEasing>},
    Entry{Ease::OutBounce, "OutBounce", Run<E::bounceOutEasing>},
    Entry{Ease::InOutBounce, "InOutBounce", Run<E::bounceInOutEasing>},
};

// The table lists the curves in the order of the enumeration, so a curve is found by its value
// (every tween step looks one up).
constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < kCurves.size(); ++i) {
    if (static_cast<std::size_t>(kCurves[i].ease) != i) return false;
  }
  return true;
}
// A swapped row, or one missing from the middle, stops the build here. A value added at the end of
// Ease passes without a row, and EntryOf then finds nothing for it.
static_assert(InEnumOrder());

// nullptr for a value past the table; a negative one ends up there too, as the cast makes it huge.
const Entry* EntryOf(Ease ease) {
  const auto i = static_cast<std::size_t>(ease);
  return i < kCurves.size() ? &kCurves[i] : nullptr;
}

}  // namespace

std::optional<Ease> EaseFromName(std::string_view name) {
  for (const Entry& e : kCurves) {
    if (e.name == name) return e.ease;
  }
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  const Entry* e = EntryOf(ease);
  return e ? e->name : std::string_view("Linear");
}

// The curve sees only 0 < t < 1: OutBack gives 0 at -0.5 and 1 at 1.2, while its result at 0.5 is
// passed on unclamped.
float EaseValue(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // NaN as well
  if (t >= 1.0f) return 1.0f;
  const Entry* e = EntryOf(ease);
  return e ? e->curve(t) : t;
}

}  // namespace engine
