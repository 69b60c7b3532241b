#pragma once
// Drawing on one SDL renderer in its pixel space (origin at the top-left, y down): filled
// rectangles and polygons, pictures, texts and a clip rectangle. Plain triangles are batched
// and sent to SDL together, so a busy road costs one geometry call rather than hundreds.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/render/TextCache.h"
#include "app/render/TextureCache.h"
#include "engine/Color.h"
#include "engine/ui/TextLayout.h"

class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  TextCache& texts() { return texts_; }
  TextureCache& textures() { return textures_; }

  // Starts a frame of the renderer's current output size.
  void BeginFrame();
  void EndFrame();

  void Clear(engine::Color color);
  void FillRect(const SDL_FRect& rect, engine::Color color);
  // A rectangle's outline, `thickness` pixels wide, inside the rectangle.
  void OutlineRect(const SDL_FRect& rect, engine::Color color, float thickness);
  // A convex polygon (a fan from its first point).
  void FillPolygon(const SDL_FPoint* points, int count, engine::Color color);
  void FillTriangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, engine::Color color);
  // A vertical gradient over the rectangle.
  void FillGradient(const SDL_FRect& rect, engine::Color top, engine::Color bottom);
  // A filled circle.
  void FillCircle(SDL_FPoint centre, float radius, engine::Color color);

  // The part src (texture pixels, nullptr for all) of a texture stretched over dst, tinted.
  void DrawTexture(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, engine::Color tint);
  // A texture over a convex polygon with a texture coordinate (0..1) per point.
  void DrawTexturedPolygon(SDL_Texture* texture, const SDL_FPoint* points, const SDL_FPoint* uvs, int count,
                           engine::Color tint);

  // Text in a box: wrapped at the box's width when asked, placed by the anchor (which also
  // aligns its lines). Returns the drawn extent (empty when nothing was drawn).
  SDL_FRect Text(const std::string& text, int pixelSize, const SDL_FRect& box, engine::TextAnchor anchor, bool wrap,
                 engine::Color color);

  // Limits drawing to the rectangle; nullopt draws everywhere again.
  void SetClip(const std::optional<SDL_Rect>& clip);

  // Sends the batched triangles to SDL (done by every other kind of drawing, and at the end).
  void Flush();

  static SDL_Color ToSdl(engine::Color c);

 private:
  bool Visible(engine::Color c) const;

  SDL_Renderer* renderer_;
  TextureCache textures_;
  TextCache texts_;
  std::vector<SDL_Vertex> batch_;
  std::optional<SDL_Rect> clip_;
  bool clipEmpty_ = false;
  int width_ = 0;
  int height_ = 0;
};
