#pragma once
// What the interface is drawn with, in the frame's pixel space (origin at the top-left, y down):
// filled shapes, pictures, texts and a clip rectangle. The software Painter fills the frame's
// pixels itself; the GPU renderer's GlInterface turns the same calls into one batch of
// triangles. InterfaceView knows only this, so both lay the interface out alike.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Color.h"
#include "engine/ui/TextLayout.h"

namespace engine {
struct Texture;
}

class InterfacePainter {
 public:
  virtual ~InterfacePainter() = default;

  virtual int width() const = 0;
  virtual int height() const = 0;

  virtual void FillRect(const SDL_FRect& rect, engine::Color color) = 0;
  // A convex polygon; points in either winding. Its edges are hard: pixels whose centres lie
  // inside are filled.
  virtual void FillPolygon(const SDL_FPoint* points, int count, engine::Color color) = 0;
  // A vertical gradient over the rectangle.
  virtual void FillGradient(const SDL_FRect& rect, engine::Color top, engine::Color bottom) = 0;
  // A disc: a polygon of as many sides as its size needs (a dot under a pixel and a half: a
  // square).
  void FillCircle(SDL_FPoint centre, float radius, engine::Color color);
  // A rectangle with its corners rounded to `radius` (at most half its shorter side), in a
  // vertical gradient from `top` to `bottom`; its left and right edges are smoothed.
  virtual void FillRoundedRect(const SDL_FRect& rect, float radius, engine::Color top, engine::Color bottom) = 0;

  void FillTriangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, engine::Color color) {
    const SDL_FPoint p[3] = {a, b, c};
    FillPolygon(p, 3, color);
  }
  // A rectangle's outline, `thickness` pixels wide, inside the rectangle.
  void OutlineRect(const SDL_FRect& r, engine::Color color, float thickness);

  // Whether the picture can be drawn (not empty, not malformed, not too large).
  virtual bool CanDraw(const std::shared_ptr<engine::Texture>& picture) = 0;
  // The part src of a picture (in its pixels, top row first; nullptr for all) stretched over
  // dst, tinted.
  virtual void DrawPicture(const std::shared_ptr<engine::Texture>& picture, const SDL_Rect* src, const SDL_FRect& dst,
                           engine::Color tint) = 0;
  // A picture over a convex polygon with a texture coordinate (0..1, top row at 0) per point.
  virtual void DrawPicturePolygon(const std::shared_ptr<engine::Texture>& picture, const SDL_FPoint* points,
                                  const SDL_FPoint* uvs, int count, engine::Color tint) = 0;

  // Text in a box: wrapped at the box's width when asked, placed by the anchor (which also
  // aligns its lines). Returns the drawn extent (empty when nothing was drawn).
  virtual SDL_FRect Text(const std::string& text, int pixelSize, const SDL_FRect& box, engine::TextAnchor anchor,
                         bool wrap, engine::Color color, engine::FontFace face = engine::FontFace::Body) = 0;

  // Limits drawing to the rectangle; nullopt draws everywhere again.
  virtual void SetClip(const std::optional<SDL_Rect>& clip) = 0;

  // How a text's lines are aligned for its anchor, and where its block sits in the box: both
  // painters place texts alike.
  static engine::TextAlignment LineAlignment(engine::TextAnchor anchor);
  static SDL_FPoint PlaceBlock(const SDL_FRect& box, engine::TextAnchor anchor, float width, float height);
};
