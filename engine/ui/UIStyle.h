#pragma once
// How an element's plain shapes and texts are finished: rounded corners, a soft shadow under
// it, a raised base a press sinks the face onto, and a bevel lighting the face from above. A
// plain-colour picture of a control with no style of its own takes ShapeStyle::Control();
// pictures with pixels of their own are drawn as they are. Lengths are in canvas units, as the
// element's rectangle.

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

struct ShapeStyle {
  float cornerRadius = 0;
  // The base under the face, showing below it as the control's thickness; a press moves the
  // face (and what lies on it) down onto the base.
  float depth = 0;
  // A soft shadow this far below the element, spreading as far around it.
  float shadow = 0;
  Color shadowColor{0, 0, 0, 0.35f};
  // 0..1: how much lighter the face is at its top and darker at its bottom.
  float bevel = 0;
  // A rim inside the edge (none at zero width).
  float outlineWidth = 0;
  Color outlineColor{1, 1, 1, 0.25f};

  // The buttons, toggles, drop-downs and rows of the interface.
  static ShapeStyle Control() {
    ShapeStyle s;
    s.cornerRadius = 12;
    s.depth = 5;
    s.shadow = 5;
    s.bevel = 0.14f;
    s.outlineWidth = 1.5f;
    return s;
  }
  // A page's panel: larger corners and a deeper shadow, flat.
  static ShapeStyle Panel() {
    ShapeStyle s;
    s.cornerRadius = 20;
    s.shadow = 14;
    s.shadowColor = Color(0, 0, 0, 0.5f);
    s.bevel = 0.06f;
    s.outlineWidth = 2;
    s.outlineColor = Color(1, 1, 1, 0.12f);
    return s;
  }
  // A title set as a logo: its letters cast a hard shadow.
  static ShapeStyle Logo() {
    ShapeStyle s;
    s.shadow = 6;
    s.shadowColor = Color(0, 0, 0, 0.7f);
    return s;
  }
};

class UIStyle : public Component {
 public:
  UIStyle() = default;
  explicit UIStyle(const ShapeStyle& s) : style(s) {}
  ShapeStyle style;
};

}  // namespace engine
