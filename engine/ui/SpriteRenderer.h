#pragma once
// A sprite drawn in the 3D world at its object's transform, tinted by a colour.

#include <memory>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {}

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;

 private:
  std::shared_ptr<Sprite> sprite_;
};

}  // namespace engine
