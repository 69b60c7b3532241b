#pragma once
// A picture in an interface: a sprite tinted by a colour, drawn whole, sliced or filled part
// of the way (progress bars). Without a sprite it is a plain rectangle of its colour.

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class UIImage : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  UIImage() = default;
  explicit UIImage(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {}

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // For horizontal fills 0 starts at the left, 1 at the right; for vertical 0 is the bottom,
  // 1 the top; for radial fills 0..3 is the bottom, left, top or right edge.
  int fillOrigin = 0;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0..1; NaN counts as 0

  // Sizes the rectangle to the sprite's size in pixels (nothing without a sprite).
  void SetNativeSize();

 private:
  std::shared_ptr<Sprite> sprite_;
  float fillAmount_ = 1.0f;
};

}  // namespace engine
