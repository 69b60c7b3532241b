/*
 * Builds shared sprites, either cut from a texture or known by name alone. The whole-texture form
 * passes the full rectangle to the general one, which clips it.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  auto sprite = std::make_shared<Sprite>();
  if (texture) {
    sprite->name_ = texture->name;
    float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    float x0 = std::clamp(rect.xMin(), 0.0f, w), y0 = std::clamp(rect.yMin(), 0.0f, h);
    // Clamping from x0 and y0 keeps the size from going negative: on a texture 64 wide, x from 50
    // to 80 becomes 50 to 64, and 70 to 80 becomes empty.
    float x1 = std::clamp(rect.xMax(), x0, w), y1 = std::clamp(rect.yMax(), y0, h);
    sprite->rect_ = Rect::MinMax({x0, y0}, {x1, y1});
  }
  sprite->texture_ = std::move(texture);
  sprite->pivot_ = pivot;
  // Zero, negative and NaN values all become 100.
  sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector2 pivot) {
  // Measured before the call below moves the texture away.
  Rect whole = texture ? Rect(0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)) : Rect();
  return Create(std::move(texture), whole, pivot);
}

std::shared_ptr<Sprite> Sprite::Named(std::string name, Vector2 size) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name_ = std::move(name);
  sprite->rect_ = Rect(0, 0, std::max(0.0f, size.x), std::max(0.0f, size.y));
  return sprite;
}

}  // namespace engine
