#pragma once
// A small picture drawn from shapes in code, in the element's colour and fitted to the middle
// of its rectangle as a square: the interface's own icon set, sharp at every size and the same
// under both renderers.

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UIIcon : public Graphic {
 public:
  enum class Shape {
    Pause,
    Language,
    Exit,
    Vip,
    NoAds,
    Sound,
    Back,
    Retry,
    Next,
    Video,
    Coins,
    Bullets,
    Kills,

    // The menu side's own, drawn by DrawMenuShape.
    Options = 64,
    Login,
    Friends,
    Rate,
    Share,
    Store,
    Close,
    Home,
  };
  static constexpr int kShapes = 13;

  UIIcon() { raycastTarget = false; }
  explicit UIIcon(Shape s) : UIIcon() { shape = s; }

  Shape shape = Shape::Pause;

  // ---- The menu side's icons, drawn here from the plain fills every renderer has.
  static constexpr Shape kMenuShapes[] = {Shape::Options, Shape::Login, Shape::Friends, Shape::Rate,
                                          Shape::Share,   Shape::Store, Shape::Close,   Shape::Home};

  // What a renderer lends an icon to be drawn with, in the icon's unit square (x to the right,
  // y down): convex polygons, circles and rounded rectangles of one colour.
  class Pen {
   public:
    virtual ~Pen() = default;
    virtual void Polygon(const Vector2* points, int count, Color color) = 0;
    virtual void Circle(Vector2 centre, float radius, Color color) = 0;
    virtual void RoundedRect(Vector2 min, Vector2 max, float radius, Color color) = 0;
  };
  // Draws `shape` in `ink` if it is one of kMenuShapes; false, drawing nothing, otherwise.
  static bool DrawMenuShape(Shape shape, Pen& pen, Color ink);
};

}  // namespace engine
