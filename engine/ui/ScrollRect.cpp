/*
 * Scrolls by moving the content, and derives the position from where the content lies instead of
 * storing it. On each axis 0 lines up the lower or left edges of content and viewport, and 1 the
 * opposite ones. The setters go through MoveAxis and raise onValueChanged when it reports a move.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"

namespace engine {
namespace {

// std::clamp would pass NaN through, and it would end up in the content's position.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Position of one axis from the content's and the viewport's lower edges and sizes.
float AxisPosition(float contentMin, float contentSize, float viewMin, float viewSize) {
  float hidden = contentSize - viewSize;
  if (hidden <= 1e-4f) return 0.0f;
  return Clamp01((viewMin - contentMin) / hidden);
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
  // Without a viewport set, the object's own rectangle serves as one.
  if (RectTransform* v = viewport.Get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

Vector2 ScrollRect::normalizedPosition() const {
  RectTransform* c = content.Get();
  RectTransform* v = Viewport();
  if (!c || !v) return {0, 0};
  Rect cr = c->canvasRect(), vr = v->canvasRect();
  return {AxisPosition(cr.xMin(), cr.width, vr.xMin(), vr.width),
          AxisPosition(cr.yMin(), cr.height, vr.yMin(), vr.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  bool moved = MoveAxis(0, position.x);
  // MoveAxis comes first in the || so the second axis moves even if the first did; one event
  // covers both.
  moved = MoveAxis(1, position.y) || moved;
  if (moved) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
  if (MoveAxis(0, x)) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
  if (MoveAxis(1, y)) onValueChanged.Invoke(normalizedPosition());
}

bool ScrollRect::MoveAxis(int axis, float position) {
  RectTransform* c = content.Get();
  RectTransform* v = Viewport();
  if (!c || !v || !(axis == 0 ? horizontal : vertical)) return false;
  Rect cr = c->canvasRect(), vr = v->canvasRect();
  float contentMin = axis == 0 ? cr.xMin() : cr.yMin();
  float viewMin = axis == 0 ? vr.xMin() : vr.yMin();
  float hidden = axis == 0 ? cr.width - vr.width : cr.height - vr.height;
  // Content that fits has nowhere to scroll; it stays where the layout put it.
  if (hidden <= 1e-4f) return false;
  // With 300 of content in a view of 100 starting at 0, 200 is hidden, so position 0.25 puts the
  // content's edge at -50.
  float delta = (viewMin - Clamp01(position) * hidden) - contentMin;
  if (std::fabs(delta) < 1e-6f) return false;
  c->MoveInCanvas(axis == 0 ? Vector2{delta, 0} : Vector2{0, delta});
  return true;
}

}  // namespace engine
