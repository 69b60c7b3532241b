#pragma once
// A named picture: a part of a texture (or no texture at all, when headless content only
// names its pictures), with the pivot it is placed by. Shared by reference, so two images
// show the same picture when they hold the same sprite.

#include <memory>
#include <string>

#include "engine/Vector2.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Texture.h"

namespace engine {

class Sprite {
 public:
  // The part `rect` (in texture pixels) of the texture, clipped to it; pivot in 0..1 of the rect.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f);
  // The whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f});
  // A picture known only by name, of a nominal size (scene content without pixels).
  static std::shared_ptr<Sprite> Named(std::string name, Vector2 size = {0, 0});

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }

 private:
  std::string name_;
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
};

}  // namespace engine
