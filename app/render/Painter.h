#pragma once
// Drawing on the frame in its pixel space (origin at the top-left, y down): filled
// rectangles, polygons and gradients, pictures, texts and a clip rectangle. Plain shapes are
// filled span by span straight into the frame's pixels (SDL's software triangles test every
// pixel of a triangle's bounding box, far too slow for a road seen in perspective); pictures
// and texts go through SDL's renderer. The two are kept in order by flushing SDL's queue
// before writing pixels directly.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/render/InterfacePainter.h"
#include "app/render/TextCache.h"
#include "app/render/TextureCache.h"
#include "engine/Color.h"
#include "engine/ui/TextLayout.h"

class SurfaceTarget;

class Painter : public InterfacePainter {
 public:
  explicit Painter(SurfaceTarget& target);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  TextCache& texts() { return texts_; }
  TextureCache& textures() { return textures_; }

  void BeginFrame();
  void EndFrame();

  void Clear(engine::Color color);
  void FillRect(const SDL_FRect& rect, engine::Color color) override;
  void FillPolygon(const SDL_FPoint* points, int count, engine::Color color) override;
  void FillGradient(const SDL_FRect& rect, engine::Color top, engine::Color bottom) override;
  void FillRoundedRect(const SDL_FRect& rect, float radius, engine::Color top, engine::Color bottom) override;

  bool CanDraw(const std::shared_ptr<engine::Texture>& picture) override;
  void DrawPicture(const std::shared_ptr<engine::Texture>& picture, const SDL_Rect* src, const SDL_FRect& dst,
                   engine::Color tint) override;
  void DrawPicturePolygon(const std::shared_ptr<engine::Texture>& picture, const SDL_FPoint* points,
                          const SDL_FPoint* uvs, int count, engine::Color tint) override;

  // The part src (texture pixels, nullptr for all) of a texture stretched over dst, tinted.
  void DrawTexture(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, engine::Color tint);
  // A texture over a convex polygon with a texture coordinate (0..1) per point.
  void DrawTexturedPolygon(SDL_Texture* texture, const SDL_FPoint* points, const SDL_FPoint* uvs, int count,
                           engine::Color tint);

  SDL_FRect Text(const std::string& text, int pixelSize, const SDL_FRect& box, engine::TextAnchor anchor, bool wrap,
                 engine::Color color, engine::FontFace face = engine::FontFace::Body) override;

  void SetClip(const std::optional<SDL_Rect>& clip) override;

  // Lets SDL finish what it was asked to draw (before the frame's pixels are read).
  void Flush();
  // The frame's pixels, for a renderer that writes them itself (the world), once SDL has
  // finished what it was asked to draw before; the clip does not apply.
  SDL_Surface* DirectPixels();

  static SDL_Color ToSdl(engine::Color c);

 private:
  bool Visible(engine::Color c) const;
  // Direct pixel access, in order after SDL's queued work.
  void BeginPixels();
  void FillRow(int y, int x0, int x1, std::uint32_t argb, unsigned alpha);
  std::uint32_t Pack(engine::Color c, unsigned& alpha) const;

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  TextureCache textures_;
  TextCache texts_;
  std::optional<SDL_Rect> clip_;
  bool clipEmpty_ = false;
  bool sdlPending_ = false;
  // The writable area: the clip within the frame.
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<float> left_, right_;  // a polygon's span per row, reused
};
