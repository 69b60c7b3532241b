#include "app/render/Painter.h"

#include <algorithm>
#include <cmath>

#include "app/render/PixelSpans.h"
#include "app/render/SurfaceTarget.h"

namespace {

bool Opaque(engine::Color c) { return c.a > 0.002f; }

// Pixels whose centres lie in [from, to): the first and one past the last.
int FirstPixel(float from) {
  if (!(from == from)) return 0;  // NaN
  // Pixel n has its centre at n + 0.5, so 2.5 gives 2 and 2.6 gives 3. Two shapes sharing an edge
  // therefore neither overlap nor leave a gap. The clamp keeps the cast within int's range.
  return static_cast<int>(std::ceil(std::clamp(from - 0.5f, -1e7f, 1e7f)));
}

}  // namespace

Painter::Painter(SurfaceTarget& target)
    : renderer_(target.renderer()),
      surface_(target.surface()),
      textures_(target.renderer()),
      texts_(target.renderer()) {
  width_ = target.width();
  height_ = target.height();
  // Needs width_ and height_ already set. clipX1_ is still 0 here, which gets this first call past
  // SetClip's no-change test.
  SetClip(std::nullopt);
}

SDL_Color Painter::ToSdl(engine::Color c) {
  return {engine::Color::ToByte(c.r), engine::Color::ToByte(c.g), engine::Color::ToByte(c.b),
          engine::Color::ToByte(c.a)};
}

bool Painter::Visible(engine::Color c) const { return !clipEmpty_ && Opaque(c); }

// Packs as 0xAARRGGBB with the top byte fixed at 0xFF, since the frame stays opaque; the colour's
// own alpha goes out through the parameter for blending.
std::uint32_t Painter::Pack(engine::Color c, unsigned& alpha) const {
  SDL_Color s = ToSdl(c);
  alpha = s.a;
  return (0xFFu << 24) | (static_cast<std::uint32_t>(s.r) << 16) | (static_cast<std::uint32_t>(s.g) << 8) | s.b;
}

void Painter::BeginFrame() {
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
  if (sdlPending_) SDL_RenderFlush(renderer_);
  sdlPending_ = false;
}

void Painter::BeginPixels() { Flush(); }

SDL_Surface* Painter::DirectPixels() {
  BeginPixels();
  return surface_;
}

// The last guard before raw memory: the span is cut to the clip bounds, which SetClip keeps inside
// the frame, so callers may pass spans that reach beyond it. x1 is one past the last pixel.
void Painter::FillRow(int y, int x0, int x1, std::uint32_t argb, unsigned alpha) {
  if (y < clipY0_ || y >= clipY1_) return;
  x0 = std::max(x0, clipX0_);
  x1 = std::min(x1, clipX1_);
  if (x0 >= x1) return;
  // pitch counts bytes, so the row is found on a byte pointer before it is treated as 32-bit
  // pixels.
  auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                               static_cast<std::ptrdiff_t>(y) * surface_->pitch);
  if (alpha >= 255) {
    PixelSpans::Fill(row + x0, static_cast<std::size_t>(x1 - x0), argb);
  } else {
    PixelSpans::Blend(row + x0, static_cast<std::size_t>(x1 - x0), argb, alpha);
  }
}

void Painter::Clear(engine::Color color) {
  SetClip(std::nullopt);
  BeginPixels();
  unsigned alpha = 0;
  std::uint32_t argb = Pack(color, alpha);
  // Alpha 255 in place of the colour's own makes the clear overwrite the frame even for a
  // see-through colour.
  for (int y = 0; y < height_; ++y) FillRow(y, 0, width_, argb, 255);
}

void Painter::FillRect(const SDL_FRect& rect, engine::Color color) {
  if (!Visible(color) || rect.w <= 0 || rect.h <= 0) return;
  BeginPixels();
  unsigned alpha = 0;
  std::uint32_t argb = Pack(color, alpha);
  const int x0 = FirstPixel(rect.x), x1 = FirstPixel(rect.x + rect.w);
  const int y0 = std::max(FirstPixel(rect.y), clipY0_), y1 = std::min(FirstPixel(rect.y + rect.h), clipY1_);
  for (int y = y0; y < y1; ++y) FillRow(y, x0, x1, argb, alpha);
}

void Painter::FillPolygon(const SDL_FPoint* p, int n, engine::Color color) {
  if (n < 3 || !Visible(color)) return;
  float top = p[0].y, bottom = p[0].y;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return;
    top = std::min(top, p[i].y);
    bottom = std::max(bottom, p[i].y);
  }
  const int y0 = std::max(FirstPixel(top), clipY0_), y1 = std::min(FirstPixel(bottom), clipY1_);
  if (y0 >= y1) return;
  BeginPixels();
  unsigned alpha = 0;
  std::uint32_t argb = Pack(color, alpha);
  // A convex polygon meets each row's centre line in one span: walk every edge down the rows
  // it crosses, widening that row's span to where the edge meets it.
  const int rows = y1 - y0;
  // These start values put left above right, so a row that no edge reaches is skipped at the end.
  left_.assign(static_cast<std::size_t>(rows), 1e30f);
  right_.assign(static_cast<std::size_t>(rows), -1e30f);
  for (int i = 0; i < n; ++i) {
    SDL_FPoint a = p[i], b = p[(i + 1) % n];
    // A horizontal edge would divide by zero below; the edges that meet its ends already give the
    // span.
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    const int ey0 = std::max(FirstPixel(a.y), y0), ey1 = std::min(FirstPixel(b.y), y1);
    if (ey0 >= ey1) continue;
    const float slope = (b.x - a.x) / (b.y - a.y);
    // x at the first row's centre: the edge from (0, 0) to (10, 5) has slope 2, so row 0 gets x =
    // 1 and row 1 gets 3. Starting at ey0 jumps straight over rows above the clip.
    float x = a.x + (static_cast<float>(ey0) + 0.5f - a.y) * slope;
    for (int y = ey0; y < ey1; ++y, x += slope) {
      const auto r = static_cast<std::size_t>(y - y0);
      left_[r] = std::min(left_[r], x);
      right_[r] = std::max(right_[r], x);
    }
  }
  for (int y = y0; y < y1; ++y) {
    const auto r = static_cast<std::size_t>(y - y0);
    if (left_[r] <= right_[r]) FillRow(y, FirstPixel(left_[r]), FirstPixel(right_[r]), argb, alpha);
  }
}

void Painter::FillGradient(const SDL_FRect& r, engine::Color top, engine::Color bottom) {
  if (clipEmpty_ || r.w <= 0 || r.h <= 0) return;
  BeginPixels();
  const int x0 = FirstPixel(r.x), x1 = FirstPixel(r.x + r.w);
  const int y0 = std::max(FirstPixel(r.y), clipY0_), y1 = std::min(FirstPixel(r.y + r.h), clipY1_);
  for (int y = y0; y < y1; ++y) {
    // Sampled at row centres: a rectangle 4 pixels high at y = 0 gets t = 0.125, 0.375, 0.625 and
    // 0.875.
    float t = std::clamp((static_cast<float>(y) + 0.5f - r.y) / r.h, 0.0f, 1.0f);
    unsigned alpha = 0;
    std::uint32_t argb = Pack(engine::Color::Lerp(top, bottom, t), alpha);
    FillRow(y, x0, x1, argb, alpha);
  }
}

void Painter::FillRoundedRect(const SDL_FRect& r, float radius, engine::Color top, engine::Color bottom) {
  if (clipEmpty_ || r.w <= 0 || r.h <= 0 || !(Opaque(top) || Opaque(bottom))) return;
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
  BeginPixels();
  const int y0 = std::max(FirstPixel(r.y), clipY0_), y1 = std::min(FirstPixel(r.y + r.h), clipY1_);
  for (int y = y0; y < y1; ++y) {
    const float cy = static_cast<float>(y) + 0.5f;
    // How far into a corner's square the row is, and so how far in its edge starts.
    float d = 0;
    if (cy < r.y + radius) d = r.y + radius - cy;
    if (cy > r.y + r.h - radius) d = cy - (r.y + r.h - radius);
    const float inset = d > 0 ? radius - std::sqrt(std::max(0.0f, radius * radius - d * d)) : 0;
    const float left = r.x + inset, right = r.x + r.w - inset;
    if (right <= left) continue;
    const float t = std::clamp((cy - r.y) / r.h, 0.0f, 1.0f);
    unsigned alpha = 0;
    const std::uint32_t argb = Pack(engine::Color::Lerp(top, bottom, t), alpha);
    // Whole pixels inside, and the two edge pixels by how much of them is covered.
    const int full0 = static_cast<int>(std::ceil(left)), full1 = static_cast<int>(std::floor(right));
    auto partial = [&](int x, float cover) {
      const auto a = static_cast<unsigned>(std::lround(static_cast<float>(alpha) * std::clamp(cover, 0.0f, 1.0f)));
      if (a > 0) FillRow(y, x, x + 1, argb, a);
    };
    if (full0 > full1) {
      partial(full1, right - left);
      continue;
    }
    if (full1 > full0) FillRow(y, full0, full1, argb, alpha);
    if (static_cast<float>(full0) > left) partial(full0 - 1, static_cast<float>(full0) - left);
    if (right > static_cast<float>(full1)) partial(full1, right - static_cast<float>(full1));
  }
}

void Painter::DrawTexture(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, engine::Color tint) {
  if (!texture || !Visible(tint) || dst.w <= 0 || dst.h <= 0) return;
  SDL_Color c = ToSdl(tint);
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_RenderCopyF(renderer_, texture, src, &dst);
  sdlPending_ = true;
}

bool Painter::CanDraw(const std::shared_ptr<engine::Texture>& picture) { return textures_.Get(picture) != nullptr; }

void Painter::DrawPicture(const std::shared_ptr<engine::Texture>& picture, const SDL_Rect* src, const SDL_FRect& dst,
                          engine::Color tint) {
  DrawTexture(textures_.Get(picture), src, dst, tint);
}

void Painter::DrawPicturePolygon(const std::shared_ptr<engine::Texture>& picture, const SDL_FPoint* points,
                                 const SDL_FPoint* uvs, int count, engine::Color tint) {
  DrawTexturedPolygon(textures_.Get(picture), points, uvs, count, tint);
}

void Painter::DrawTexturedPolygon(SDL_Texture* texture, const SDL_FPoint* points, const SDL_FPoint* uvs, int count,
                                  engine::Color tint) {
  if (!texture || count < 3 || !Visible(tint)) return;
  SDL_Color c = ToSdl(tint);
  std::vector<SDL_Vertex> v;
  v.reserve(static_cast<std::size_t>(count - 2) * 3);
  // A fan around the first point, which is why the polygon must be convex: four points give the
  // triangles 0-1-2 and 0-2-3.
  for (int i = 1; i + 1 < count; ++i) {
    v.push_back({points[0], c, uvs[0]});
    v.push_back({points[i], c, uvs[i]});
    v.push_back({points[i + 1], c, uvs[i + 1]});
  }
  // The vertices carry the tint here, so the modulation that DrawTexture may have left on this
  // texture is put back to neutral.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_RenderGeometry(renderer_, texture, v.data(), static_cast<int>(v.size()), nullptr, 0);
  sdlPending_ = true;
}

SDL_FRect Painter::Text(const std::string& text, int pixelSize, const SDL_FRect& box, engine::TextAnchor anchor,
                        bool wrap, engine::Color color, engine::FontFace face) {
  if (text.empty() || pixelSize <= 0 || !Visible(color)) return {0, 0, 0, 0};
  const engine::TextAlignment align = LineAlignment(anchor);
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(box.w))) : 0;
  const TextCache::Block* block = texts_.Get(text, pixelSize, wrapWidth, align, face);
  if (!block) return {0, 0, 0, 0};
  const float w = static_cast<float>(block->width), h = static_cast<float>(block->height);
  const SDL_FPoint at = PlaceBlock(box, anchor, w, h);
  SDL_FRect dst{at.x, at.y, w, h};
  DrawTexture(block->texture, nullptr, dst, color);
  return dst;
}

void Painter::SetClip(const std::optional<SDL_Rect>& clip) {
  if (clip_.has_value() == clip.has_value() &&
      (!clip || (clip_->x == clip->x && clip_->y == clip->y && clip_->w == clip->w && clip_->h == clip->h)) &&
      clipX1_ != 0) {
    return;
  }
  Flush();
  clip_ = clip;
  // SDL takes an empty clip rectangle as no clipping at all; nothing may be drawn instead.
  clipEmpty_ = clip && (clip->w <= 0 || clip->h <= 0);
  clipX0_ = 0;
  clipY0_ = 0;
  clipX1_ = width_;
  clipY1_ = height_;
  if (clip && !clipEmpty_) {
    SDL_RenderSetClipRect(renderer_, &*clip);
    clipX0_ = std::clamp(clip->x, 0, width_);
    clipY0_ = std::clamp(clip->y, 0, height_);
    clipX1_ = std::clamp(clip->x + clip->w, 0, width_);
    clipY1_ = std::clamp(clip->y + clip->h, 0, height_);
  } else {
    // With an empty clip SDL's own clipping is off, so it is clipEmpty_, tested through Visible,
    // that keeps textures from being drawn.
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  if (clipX0_ >= clipX1_ || clipY0_ >= clipY1_) clipEmpty_ = true;
}
