/*
 * Works out where an element lies by walking up its parents. FrameOf recurses until it meets a
 * root canvas or runs out of parents, then builds each frame from the one above on the way back.
 * Nothing is cached, so the queries follow a change of anchors, scale or parent at once, and each
 * costs a walk up the hierarchy.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// A zero scale has no inverse; giving 0 keeps infinities and NaN out of positions.
float SafeDiv(float v, float by) { return by != 0.0f ? v / by : 0.0f; }

RectTransform::Frame ScreenFrame() {
  return {Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())), {0, 0}, {1, 1}};
}

RectTransform::Frame ParentFrame(const GameObject& object) {
  if (const Transform* parent = object.transform().parent()) return RectTransform::FrameOf(parent->gameObject());
  return ScreenFrame();
}

}  // namespace

Rect RectTransform::Frame::CanvasRect() const {
  // A negative scale swaps the corners, so they are sorted again to keep width and height from
  // going negative.
  Vector2 a = ToCanvas(local.min()), b = ToCanvas(local.max());
  return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

RectTransform::Frame RectTransform::FrameOf(const GameObject& object) {
  if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
    Vector2 size = canvas->size();
    return {Rect(0, 0, size.x, size.y), {0, 0}, {1, 1}};
  }
  Frame parent = ParentFrame(object);
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt) return parent;
  const Rect& p = parent.local;
  Vector2 anchorMinPos = p.min() + Mul(rt->anchorMin_, p.size());
  Vector2 anchorMaxPos = p.min() + Mul(rt->anchorMax_, p.size());
  // In a 200 by 100 parent, anchors (0, 0) to (1, 1) with a delta of (-20, -10) give a size of 180
  // by 90.
  Vector2 size = Mul(rt->anchorMax_ - rt->anchorMin_, p.size()) + rt->sizeDelta_;
  Vector2 reference = anchorMinPos + Mul(anchorMaxPos - anchorMinPos, rt->pivot_);
  Vector2 pivotInParent = reference + rt->anchoredPosition_;
  Vector3 s3 = object.transform().localScale();
  Frame f;
  f.local = Rect(-rt->pivot_.x * size.x, -rt->pivot_.y * size.y, size.x, size.y);
  // The element's own scale plays no part here: it acts about the pivot, which therefore stays in
  // place.
  f.origin = parent.ToCanvas(pivotInParent);
  f.scale = Mul(parent.scale, {s3.x, s3.y});
  return f;
}

void RectTransform::Stretch() {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  anchoredPosition_ = {0, 0};
  sizeDelta_ = {0, 0};
}

void RectTransform::SetSize(Vector2 size) {
  Vector2 parentSize = ParentFrame(gameObject()).local.size();
  // For a width of 150 under a 200 wide parent, stretched anchors need a delta of -50. A later
  // change of the parent's size changes the result again.
  sizeDelta_ = size - Mul(anchorMax_ - anchorMin_, parentSize);
}

Rect RectTransform::rect() const { return FrameOf(gameObject()).local; }
Rect RectTransform::canvasRect() const { return FrameOf(gameObject()).CanvasRect(); }
Vector2 RectTransform::canvasPosition() const { return FrameOf(gameObject()).origin; }
Vector2 RectTransform::canvasScale() const { return FrameOf(gameObject()).scale; }
Vector2 RectTransform::LocalToCanvas(Vector2 local) const { return FrameOf(gameObject()).ToCanvas(local); }

Vector2 RectTransform::CanvasToLocal(Vector2 canvasPoint) const {
  Frame f = FrameOf(gameObject());
  return {SafeDiv(canvasPoint.x - f.origin.x, f.scale.x), SafeDiv(canvasPoint.y - f.origin.y, f.scale.y)};
}

void RectTransform::MoveInCanvas(Vector2 canvasDelta) {
  // The anchored position is in the parent's units, so the parent's scale applies: under a scale
  // of 2, a move of 10 adds 5.
  Vector2 parentScale = ParentFrame(gameObject()).scale;
  anchoredPosition_ += {SafeDiv(canvasDelta.x, parentScale.x), SafeDiv(canvasDelta.y, parentScale.y)};
}

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return object.AddComponent<RectTransform>();
}

}  // namespace engine
