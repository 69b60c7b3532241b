#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactorFor(Vector2 screenSize) const {
  constexpr float kMin = 1e-4f;
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return std::max(kMin, scaleFactor);
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) {
    return 1.0f;
  }
  // Blending the logarithms keeps a screen twice as wide and half as high at scale 1 when
  // the match is halfway, which a linear blend would not.
  float logWidth = std::log2(screenSize.x / referenceResolution.x);
  float logHeight = std::log2(screenSize.y / referenceResolution.y);
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::max(kMin, std::exp2(logWidth + (logHeight - logWidth) * match));
}

}  // namespace engine
