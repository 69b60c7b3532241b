#pragma once
// A scroll row or column: a content rectangle larger than its viewport, moved inside it.
// The normalized position is 0 when the content's left (bottom) edge is at the viewport's
// left (bottom) edge and 1 when its right (top) edge is at the viewport's right (top) edge.

#include "engine/Event.h"
#include "engine/Vector2.h"
#include "engine/Weak.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component {
 public:
  Weak<RectTransform> content;
  // The visible window; the scroll rectangle's own rectangle when unset.
  Weak<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;

  // Each axis is 0 when the content fits inside the viewport on that axis.
  Vector2 normalizedPosition() const;
  // Moves the content along the enabled axes on which it is larger than the viewport; values
  // are clamped to 0..1.
  void SetNormalizedPosition(Vector2 position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);  // leaves the other axis alone
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);

  // Raised with the new normalized position whenever the content was moved through these calls.
  Event<Vector2> onValueChanged;

 private:
  RectTransform* Viewport() const;
  bool MoveAxis(int axis, float position);
};

}  // namespace engine
