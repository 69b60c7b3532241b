#pragma once
// Small value types of the ad network SDK: requests, errors, banner sizes and positions,
// rewards, paid values and the app's foreground state.

#include <cstdint>
#include <string>

namespace adsdk {

// A plain ad request: no keywords, targeting or extras.
struct AdRequest {};

struct AdError {
  std::string message;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

enum class ScreenOrientation { Portrait, Landscape };

enum class AppState { Background, Foreground };

inline const char* ToString(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

struct AdSize {
  enum class Kind { Fixed, AnchoredAdaptive };
  // Width placeholder of an adaptive size: the SDK uses the full screen width.
  static constexpr int kFullWidth = -1;

  Kind kind = Kind::Fixed;
  int width = 0;
  int height = 0;  // 0 for an adaptive size until the SDK lays it out
  ScreenOrientation orientation = ScreenOrientation::Landscape;

  static AdSize MediumRectangle() { return {Kind::Fixed, 300, 250, ScreenOrientation::Landscape}; }
  static AdSize Banner() { return {Kind::Fixed, 320, 50, ScreenOrientation::Landscape}; }
  static AdSize AnchoredAdaptive(ScreenOrientation orientation, int width = kFullWidth) {
    return {Kind::AnchoredAdaptive, width, 0, orientation};
  }

  bool operator==(const AdSize&) const = default;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// What an impression earned: micro-units of the currency.
struct AdValue {
  std::string currencyCode;
  std::int64_t value = 0;
};

}  // namespace adsdk
