#include "app/render/InterfacePainter.h"

#include <algorithm>
#include <cmath>

void InterfacePainter::OutlineRect(const SDL_FRect& r, engine::Color color, float t) {
  t = std::min({t, r.w / 2, r.h / 2});
  if (t <= 0) return;
  FillRect({r.x, r.y, r.w, t}, color);
  FillRect({r.x, r.y + r.h - t, r.w, t}, color);
  FillRect({r.x, r.y + t, t, r.h - 2 * t}, color);
  FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, color);
}

void InterfacePainter::FillCircle(SDL_FPoint centre, float radius, engine::Color color) {
  if (radius <= 0) return;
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

engine::TextAlignment InterfacePainter::LineAlignment(engine::TextAnchor anchor) {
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

SDL_FPoint InterfacePainter::PlaceBlock(const SDL_FRect& box, engine::TextAnchor anchor, float w, float h) {
  const engine::TextAlignment align = LineAlignment(anchor);
  float x = box.x;
  if (align == engine::TextAlignment::Center) x = box.x + (box.w - w) / 2;
  if (align == engine::TextAlignment::Right) x = box.x + box.w - w;
  float y = box.y;
  switch (anchor) {
    case engine::TextAnchor::MiddleLeft:
    case engine::TextAnchor::MiddleCenter:
    case engine::TextAnchor::MiddleRight: y = box.y + (box.h - h) / 2; break;
    case engine::TextAnchor::LowerLeft:
    case engine::TextAnchor::LowerCenter:
    case engine::TextAnchor::LowerRight: y = box.y + box.h - h; break;
    default: break;
  }
  // Whole pixels keep glyphs sharp.
  return {std::round(x), std::round(y)};
}
