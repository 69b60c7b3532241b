#pragma once
// How a root canvas scales with the screen: a constant factor, or a reference resolution
// blended between matching the screen's width and its height.

#include "engine/Component.h"
#include "engine/Vector2.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;               // ConstantPixelSize
  Vector2 referenceResolution{800, 600};  // ScaleWithScreenSize
  float matchWidthOrHeight = 0.0f;        // 0 = match the width, 1 = match the height

  // Screen pixels per canvas unit on a screen of this size; never zero or negative.
  float ScaleFactorFor(Vector2 screenSize) const;
};

}  // namespace engine
