#pragma once
// A texture shown in an interface as it is (video frames, downloaded pictures), through a
// rectangle of texture coordinates.

#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Texture.h"

namespace engine {

class RawImage : public Graphic {
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  // The part of the texture shown, in 0..1 of its width and height.
  Rect uvRect{0, 0, 1, 1};

 private:
  std::shared_ptr<Texture> texture_;
};

}  // namespace engine
