#include "app/render/Painter.h"

#include <algorithm>
#include <cmath>

namespace {

bool Opaque(engine::Color c) { return c.a > 0.002f; }

engine::TextAlignment LineAlignment(engine::TextAnchor anchor) {
  switch (anchor) {
    case engine::TextAnchor::UpperCenter:
    case engine::TextAnchor::MiddleCenter:
    case engine::TextAnchor::LowerCenter: return engine::TextAlignment::Center;
    case engine::TextAnchor::UpperRight:
    case engine::TextAnchor::MiddleRight:
    case engine::TextAnchor::LowerRight: return engine::TextAlignment::Right;
    default: return engine::TextAlignment::Left;
  }
}

// 0 top, 1 middle, 2 bottom.
int VerticalPlace(engine::TextAnchor anchor) {
  switch (anchor) {
    case engine::TextAnchor::MiddleLeft:
    case engine::TextAnchor::MiddleCenter:
    case engine::TextAnchor::MiddleRight: return 1;
    case engine::TextAnchor::LowerLeft:
    case engine::TextAnchor::LowerCenter:
    case engine::TextAnchor::LowerRight: return 2;
    default: return 0;
  }
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer), textures_(renderer), texts_(renderer) {
  batch_.reserve(4096);
}

SDL_Color Painter::ToSdl(engine::Color c) {
  return {engine::Color::ToByte(c.r), engine::Color::ToByte(c.g), engine::Color::ToByte(c.b), engine::Color::ToByte(c.a)};
}

bool Painter::Visible(engine::Color c) const { return !clipEmpty_ && Opaque(c); }

void Painter::BeginFrame() {
  SDL_GetRendererOutputSize(renderer_, &width_, &height_);
  SetClip(std::nullopt);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::EndFrame() {
  Flush();
  SetClip(std::nullopt);
  textures_.EndFrame();
  texts_.EndFrame();
}

void Painter::Flush() {
  if (batch_.empty()) return;
  SDL_RenderGeometry(renderer_, nullptr, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
  batch_.clear();
}

void Painter::Clear(engine::Color color) {
  batch_.clear();
  SetClip(std::nullopt);
  SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
}

void Painter::FillRect(const SDL_FRect& rect, engine::Color color) {
  if (!Visible(color) || rect.w <= 0 || rect.h <= 0) return;
  Flush();
  SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(renderer_, &rect);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::OutlineRect(const SDL_FRect& r, engine::Color color, float t) {
  t = std::min({t, r.w / 2, r.h / 2});
  if (t <= 0) return;
  FillRect({r.x, r.y, r.w, t}, color);
  FillRect({r.x, r.y + r.h - t, r.w, t}, color);
  FillRect({r.x, r.y + t, t, r.h - 2 * t}, color);
  FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

void Painter::FillTriangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, engine::Color color) {
  if (!Visible(color)) return;
  SDL_Color col = ToSdl(color);
  batch_.push_back({a, col, {0, 0}});
  batch_.push_back({b, col, {0, 0}});
  batch_.push_back({c, col, {0, 0}});
}

void Painter::FillPolygon(const SDL_FPoint* points, int count, engine::Color color) {
  if (count < 3 || !Visible(color)) return;
  for (int i = 1; i + 1 < count; ++i) FillTriangle(points[0], points[i], points[i + 1], color);
}

void Painter::FillGradient(const SDL_FRect& r, engine::Color top, engine::Color bottom) {
  if (clipEmpty_) return;
  SDL_Color t = ToSdl(top), b = ToSdl(bottom);
  SDL_Vertex v[6] = {{{r.x, r.y}, t, {0, 0}},           {{r.x + r.w, r.y}, t, {0, 0}},
                     {{r.x + r.w, r.y + r.h}, b, {0, 0}}, {{r.x, r.y}, t, {0, 0}},
                     {{r.x + r.w, r.y + r.h}, b, {0, 0}}, {{r.x, r.y + r.h}, b, {0, 0}}};
  batch_.insert(batch_.end(), v, v + 6);
}

void Painter::FillCircle(SDL_FPoint centre, float radius, engine::Color color) {
  if (radius <= 0 || !Visible(color)) return;
  if (radius < 1.5f) {
    FillRect({centre.x - radius, centre.y - radius, radius * 2, radius * 2}, color);
    return;
  }
  const int segments = std::clamp(static_cast<int>(radius * 1.2f), 8, 40);
  SDL_FPoint points[40];
  for (int i = 0; i < segments; ++i) {
    float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(segments);
    points[i] = {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
  }
  FillPolygon(points, segments, color);
}

void Painter::DrawTexture(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, engine::Color tint) {
  if (!texture || !Visible(tint) || dst.w <= 0 || dst.h <= 0) return;
  Flush();
  SDL_Color c = ToSdl(tint);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_RenderCopyF(renderer_, texture, src, &dst);
}

void Painter::DrawTexturedPolygon(SDL_Texture* texture, const SDL_FPoint* points, const SDL_FPoint* uvs, int count,
                                  engine::Color tint) {
  if (!texture || count < 3 || !Visible(tint)) return;
  Flush();
  SDL_Color c = ToSdl(tint);
  std::vector<SDL_Vertex> v;
  v.reserve(static_cast<std::size_t>(count - 2) * 3);
  for (int i = 1; i + 1 < count; ++i) {
    v.push_back({points[0], c, uvs[0]});
    v.push_back({points[i], c, uvs[i]});
    v.push_back({points[i + 1], c, uvs[i + 1]});
  }
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

SDL_FRect Painter::Text(const std::string& text, int pixelSize, const SDL_FRect& box, engine::TextAnchor anchor,
                        bool wrap, engine::Color color) {
  if (text.empty() || pixelSize <= 0 || !Visible(color)) return {0, 0, 0, 0};
  const engine::TextAlignment align = LineAlignment(anchor);
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(box.w))) : 0;
  const TextCache::Block* block = texts_.Get(text, pixelSize, wrapWidth, align);
  if (!block) return {0, 0, 0, 0};
  const float w = static_cast<float>(block->width), h = static_cast<float>(block->height);
  float x = box.x;
  if (align == engine::TextAlignment::Center) x = box.x + (box.w - w) / 2;
  if (align == engine::TextAlignment::Right) x = box.x + box.w - w;
  float y = box.y;
  const int vertical = VerticalPlace(anchor);
  if (vertical == 1) y = box.y + (box.h - h) / 2;
  if (vertical == 2) y = box.y + box.h - h;
  // Whole pixels keep glyphs sharp.
  SDL_FRect dst{std::round(x), std::round(y), w, h};
  DrawTexture(block->texture, nullptr, dst, color);
  return dst;
}

void Painter::SetClip(const std::optional<SDL_Rect>& clip) {
  if (clip_.has_value() == clip.has_value() &&
      (!clip || (clip_->x == clip->x && clip_->y == clip->y && clip_->w == clip->w && clip_->h == clip->h))) {
    return;
  }
  Flush();
  clip_ = clip;
  // SDL takes an empty clip rectangle as no clipping at all; nothing may be drawn instead.
  clipEmpty_ = clip && (clip->w <= 0 || clip->h <= 0);
  if (clip && !clipEmpty_) {
    SDL_RenderSetClipRect(renderer_, &*clip);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
}
