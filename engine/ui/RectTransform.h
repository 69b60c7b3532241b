#pragma once
// The rectangle of an interface element, placed in its parent's rectangle by anchors, a pivot,
// an anchored position and a size delta. The object's transform supplies the hierarchy and the
// scale (x and y of its local scale, about the pivot); rotation is not applied to interfaces.
//
// Canvas space: units of the canvas, origin at the lower-left corner of the screen, y up.

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

class GameObject;

class RectTransform : public Component {
 public:
  // Anchors and pivot are fractions of the parent's rectangle (anchors) or of this one (pivot):
  // (0, 0) is the lower-left corner, (1, 1) the upper-right.
  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v) { pivot_ = v; }
  // Where the pivot sits, relative to the anchors' reference point (the point between the
  // anchor corners given by the pivot), in the parent's units.
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
  // The size beyond the span of the anchors; with both anchors at one point it is the size.
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

  // Fills the parent rectangle exactly.
  void Stretch();
  // Sets the size delta so that the rectangle has this size in its current parent.
  void SetSize(Vector2 size);

  // The rectangle in its own space, where the pivot is the origin (unscaled).
  Rect rect() const;
  // The rectangle in canvas space, scale included.
  Rect canvasRect() const;
  // The pivot in canvas space.
  Vector2 canvasPosition() const;
  // Canvas units per own unit (the product of the local scales up the hierarchy).
  Vector2 canvasScale() const;
  Vector2 LocalToCanvas(Vector2 local) const;
  Vector2 CanvasToLocal(Vector2 canvasPoint) const;
  // Moves the element by a distance measured in canvas units.
  void MoveInCanvas(Vector2 canvasDelta);

  // The element's rectangle component, added when it has none yet.
  static RectTransform& Of(GameObject& object);

  // An element's placement: its rectangle in its own space and the map from that space to the
  // canvas (canvas = origin + scale * local). Objects without a rectangle component take their
  // parent's placement; a root canvas covers the screen.
  struct Frame {
    Rect local;
    Vector2 origin;
    Vector2 scale{1, 1};
    Vector2 ToCanvas(Vector2 p) const { return {origin.x + scale.x * p.x, origin.y + scale.y * p.y}; }
    Rect CanvasRect() const;
  };
  static Frame FrameOf(const GameObject& object);

 private:
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
