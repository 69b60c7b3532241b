#pragma once
// A small picture drawn from shapes in code, in the element's colour and fitted to the middle
// of its rectangle as a square: the interface's own icon set, sharp at every size and the same
// under both renderers.

#include <array>
#include <vector>

#include "engine/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

// One convex piece of an icon in the unit square (u right, v down), for a renderer to fill.
struct IconPiece {
  enum class Kind { Polygon, Circle, Box };
  Kind kind = Kind::Polygon;
  // Polygon: its corners in order; Circle: [0] the centre; Box: [0] top-left, [1] bottom-right.
  std::array<Vector2, 8> points{};
  int count = 0;
  float radius = 0;  // Circle: its radius; Box: its corners' radius
  // A hole cut into what lies under it (a window, a door, a flag's dark squares): drawn dark
  // instead of in the icon's colour.
  bool cut = false;
  // A part drawn fainter than the rest (the friend behind another): its share of the opacity.
  float opacity = 1;
};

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
    // The playing side: the distance road's finish flag and car, the level pages' home (main
    // menu), resume and options, and the steering pads' arrows. Made of IconPiece lists.
    Flag,
    Car,
    Home,
    Play,
    Cog,
    SteerLeft,
    SteerRight,

    // The menu side's own: sign-in, friends, rating, sharing, the store, closing.
    Login = 64,
    Friends,
    Rate,
    Share,
    Store,
    Close,
  };
  // The shapes run 0..kShapes-1, then the menu side's kMenuShapes.
  static constexpr int kShapes = 20;
  static constexpr Shape kMenuShapes[] = {Shape::Login, Shape::Share, Shape::Friends,
                                          Shape::Rate,  Shape::Store, Shape::Close};

  UIIcon() { raycastTarget = false; }
  explicit UIIcon(Shape s) : UIIcon() { shape = s; }

  // The pieces of a shape drawn from a list, back to front; empty for a shape the renderer
  // draws by its own code.
  static std::vector<IconPiece> Pieces(Shape shape);

  Shape shape = Shape::Pause;
};

}  // namespace engine
