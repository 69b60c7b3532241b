#include "engine/ui/UIIcon.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Builds an icon's pieces in the unit square.
class PieceList {
 public:
  void Polygon(std::initializer_list<Vector2> corners, bool cut = false) {
    IconPiece p;
    p.kind = IconPiece::Kind::Polygon;
    for (const Vector2& c : corners) {
      if (p.count < static_cast<int>(p.points.size())) p.points[p.count++] = c;
    }
    p.cut = cut;
    list.push_back(p);
  }
  void Circle(Vector2 centre, float radius, bool cut = false) {
    IconPiece p;
    p.kind = IconPiece::Kind::Circle;
    p.points[0] = centre;
    p.count = 1;
    p.radius = radius;
    p.cut = cut;
    list.push_back(p);
  }
  void Box(float u0, float v0, float u1, float v1, float radius = 0, bool cut = false) {
    IconPiece p;
    p.kind = IconPiece::Kind::Box;
    p.points[0] = {u0, v0};
    p.points[1] = {u1, v1};
    p.count = 2;
    p.radius = radius;
    p.cut = cut;
    list.push_back(p);
  }
  // A straight stroke of `width` from a to b, with round ends.
  void Stroke(Vector2 a, Vector2 b, float width) {
    const Vector2 d = b - a;
    const float length = d.magnitude();
    if (length <= 0) return;
    const Vector2 n{-d.y / length * width / 2, d.x / length * width / 2};
    Polygon({a + n, b + n, b - n, a - n});
    Circle(a, width / 2);
    Circle(b, width / 2);
  }

  std::vector<IconPiece> list;
};

// A gear: a wheel with square teeth around it and its axle hole.
void Cog(PieceList& p) {
  constexpr int kTeeth = 8;
  constexpr float kInner = 0.27f, kOuter = 0.43f, kHalfTooth = 0.075f;
  const Vector2 c{0.5f, 0.5f};
  p.Circle(c, 0.31f);
  for (int i = 0; i < kTeeth; ++i) {
    const float a = kTwoPi * static_cast<float>(i) / kTeeth;
    const Vector2 out{std::cos(a), std::sin(a)}, side{-out.y * kHalfTooth, out.x * kHalfTooth};
    p.Polygon({c + out * kInner + side, c + out * kOuter + side * 0.8f, c + out * kOuter - side * 0.8f,
               c + out * kInner - side});
  }
  p.Circle(c, 0.12f, true);
}

// A chevron pointing left (`dir` -1) or right (1): the steering pads' arrows.
void Chevron(PieceList& p, float dir) {
  const float tipU = 0.5f + dir * 0.2f, tailU = 0.5f - dir * 0.16f;
  p.Stroke({tailU, 0.16f}, {tipU, 0.5f}, 0.2f);
  p.Stroke({tipU, 0.5f}, {tailU, 0.84f}, 0.2f);
}

// What the menu side's shapes are drawn with: convex polygons, circles and rounded
// rectangles, each taken down as a piece. The shapes draw in white ink; a black part is a hole
// cut into what lies under it, and a fainter ink a part drawn fainter.
class Pen {
 public:
  explicit Pen(PieceList& list) : list_(list) {}
  void Polygon(const Vector2* points, int count, Color c) {
    IconPiece p;
    p.kind = IconPiece::Kind::Polygon;
    p.count = std::min(count, static_cast<int>(p.points.size()));
    for (int i = 0; i < p.count; ++i) p.points[static_cast<std::size_t>(i)] = points[i];
    Add(p, c);
  }
  void Circle(Vector2 centre, float radius, Color c) {
    IconPiece p;
    p.kind = IconPiece::Kind::Circle;
    p.points[0] = centre;
    p.count = 1;
    p.radius = radius;
    Add(p, c);
  }
  void RoundedRect(Vector2 min, Vector2 max, float radius, Color c) {
    IconPiece p;
    p.kind = IconPiece::Kind::Box;
    p.points[0] = min;
    p.points[1] = max;
    p.count = 2;
    p.radius = radius;
    Add(p, c);
  }

 private:
  void Add(IconPiece p, Color c) {
    p.cut = c.r == 0 && c.g == 0 && c.b == 0;
    p.opacity = p.cut ? 1.0f : c.a;
    list_.list.push_back(p);
  }
  PieceList& list_;
};

// Lines and arcs made of the pen's convex pieces.
class Strokes {
 public:
  explicit Strokes(Pen& pen) : pen_(pen) {}

  void Line(Vector2 a, Vector2 b, float width, Color c) {
    const Vector2 d = b - a;
    const float len = d.magnitude();
    if (len <= 0) return;
    const Vector2 n{-d.y / len * width / 2, d.x / len * width / 2};
    const Vector2 quad[4] = {a + n, b + n, b - n, a - n};
    pen_.Polygon(quad, 4, c);
  }
  // A line with round ends.
  void Rounded(Vector2 a, Vector2 b, float width, Color c) {
    Line(a, b, width, c);
    pen_.Circle(a, width / 2, c);
    pen_.Circle(b, width / 2, c);
  }
  // Part of a circle from angle a0 to a1 (radians, y down), as short lines with round joints.
  void Arc(Vector2 centre, float r, float a0, float a1, float width, Color c) {
    const int steps = std::max(6, static_cast<int>(std::fabs(a1 - a0) / kTwoPi * 36));
    Vector2 last = centre + Vector2{r * std::cos(a0), r * std::sin(a0)};
    for (int i = 1; i <= steps; ++i) {
      const float t = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
      const Vector2 next = centre + Vector2{r * std::cos(t), r * std::sin(t)};
      Line(last, next, width, c);
      pen_.Circle(next, width / 2, c);
      last = next;
    }
  }
  // A filled part of a circle (a pie slice), as a fan of convex pieces.
  void Sector(Vector2 centre, float r, float a0, float a1, Color c) {
    const int steps = std::max(4, static_cast<int>(std::fabs(a1 - a0) / kTwoPi * 32));
    for (int i = 0; i < steps; ++i) {
      const float t0 = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
      const float t1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(steps);
      const Vector2 tri[3] = {centre, centre + Vector2{r * std::cos(t0), r * std::sin(t0)},
                              centre + Vector2{r * std::cos(t1), r * std::sin(t1)}};
      pen_.Polygon(tri, 3, c);
    }
  }

 private:
  Pen& pen_;
};

// A person from the chest up: the head and the shoulders' half disc.
void Person(Pen& pen, Strokes& s, Vector2 at, float size, Color ink) {
  pen.Circle({at.x, at.y - size * 0.42f}, size * 0.22f, ink);
  s.Sector({at.x, at.y + size * 0.3f}, size * 0.42f, kTwoPi / 2, kTwoPi, ink);
}

// The menu side's shapes, drawn with a pen in `ink`; false, drawing nothing, for another shape.
bool DrawMenuShape(UIIcon::Shape shape, Pen& pen, Color ink) {
  using Shape = UIIcon::Shape;
  Strokes s(pen);
  const Color hollow(0, 0, 0, ink.a * 0.85f);  // holes cut into a shape
  switch (shape) {
    case Shape::Login: {
      // A person and the arrow that lets them in.
      Person(pen, s, {0.4f, 0.55f}, 0.62f, ink);
      s.Line({0.62f, 0.5f}, {0.8f, 0.5f}, 0.09f, ink);
      const Vector2 head[3] = {{0.78f, 0.36f}, {0.96f, 0.5f}, {0.78f, 0.64f}};
      pen.Polygon(head, 3, ink);
      return true;
    }
    case Shape::Friends: {
      // Two people, the one behind fainter.
      Color behind = ink;
      behind.a *= 0.7f;
      Person(pen, s, {0.64f, 0.5f}, 0.56f, behind);
      Person(pen, s, {0.38f, 0.6f}, 0.64f, ink);
      return true;
    }
    case Shape::Rate: {
      // A five-pointed star: a pentagon at its heart and a triangle on each side.
      const Vector2 c{0.5f, 0.54f};
      const float outer = 0.44f, inner = outer * 0.382f;
      Vector2 tips[5], notches[5];
      for (int i = 0; i < 5; ++i) {
        const float a = -kTwoPi / 4 + kTwoPi * static_cast<float>(i) / 5;
        tips[i] = c + Vector2{std::cos(a), std::sin(a)} * outer;
        const float b = a + kTwoPi / 10;
        notches[i] = c + Vector2{std::cos(b), std::sin(b)} * inner;
      }
      pen.Polygon(notches, 5, ink);
      for (int i = 0; i < 5; ++i) {
        const Vector2 tri[3] = {notches[(i + 4) % 5], tips[i], notches[i]};
        pen.Polygon(tri, 3, ink);
      }
      return true;
    }
    case Shape::Share: {
      // Three nodes joined: one passes the thing on to the other two.
      const Vector2 from{0.26f, 0.5f}, up{0.74f, 0.24f}, down{0.74f, 0.76f};
      s.Line(from, up, 0.07f, ink);
      s.Line(from, down, 0.07f, ink);
      pen.Circle(from, 0.13f, ink);
      pen.Circle(up, 0.13f, ink);
      pen.Circle(down, 0.13f, ink);
      return true;
    }
    case Shape::Store: {
      // A shopping bag: its body, a flap across its top and the handle.
      s.Arc({0.5f, 0.36f}, 0.16f, kTwoPi / 2, kTwoPi, 0.07f, ink);
      const Vector2 bag[4] = {{0.2f, 0.36f}, {0.8f, 0.36f}, {0.86f, 0.88f}, {0.14f, 0.88f}};
      pen.Polygon(bag, 4, ink);
      pen.RoundedRect({0.26f, 0.44f}, {0.74f, 0.48f}, 0, hollow);
      return true;
    }
    case Shape::Close:
      s.Rounded({0.24f, 0.24f}, {0.76f, 0.76f}, 0.13f, ink);
      s.Rounded({0.76f, 0.24f}, {0.24f, 0.76f}, 0.13f, ink);
      return true;
    default: return false;
  }
}

}  // namespace

std::vector<IconPiece> UIIcon::Pieces(Shape shape) {
  PieceList p;
  Pen pen(p);
  if (DrawMenuShape(shape, pen, Color::white())) return p.list;
  switch (shape) {
    case Shape::Flag: {
      // A chequered flag on its pole: the cloth, then its dark squares cut into it.
      p.Box(0.15f, 0.12f, 0.23f, 0.92f, 0.02f);
      p.Circle({0.19f, 0.1f}, 0.06f);
      constexpr float u0 = 0.23f, v0 = 0.16f, cellU = 0.155f, cellV = 0.14f;
      p.Box(u0, v0, u0 + 4 * cellU, v0 + 3 * cellV, 0.01f);
      for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
          if ((row + column) % 2 == 0) continue;
          const float u = u0 + static_cast<float>(column) * cellU, v = v0 + static_cast<float>(row) * cellV;
          p.Box(u, v, u + cellU, v + cellV, 0, true);
        }
      }
      break;
    }
    case Shape::Car:
      // The player's car seen from above, heading right (the way the distance road runs).
      for (float u : {0.2f, 0.64f}) {
        p.Box(u, 0.2f, u + 0.17f, 0.3f, 0.03f);
        p.Box(u, 0.7f, u + 0.17f, 0.8f, 0.03f);
      }
      p.Box(0.06f, 0.27f, 0.94f, 0.73f, 0.13f);
      p.Polygon({{0.56f, 0.34f}, {0.7f, 0.38f}, {0.7f, 0.62f}, {0.56f, 0.66f}}, true);  // windscreen
      p.Box(0.2f, 0.37f, 0.29f, 0.63f, 0.02f, true);                                    // rear window
      break;
    case Shape::Home:
      // A house: the main menu.
      p.Box(0.65f, 0.16f, 0.76f, 0.42f, 0.01f);
      p.Polygon({{0.5f, 0.1f}, {0.92f, 0.5f}, {0.08f, 0.5f}});
      p.Box(0.2f, 0.46f, 0.8f, 0.88f, 0.02f);
      p.Box(0.42f, 0.62f, 0.58f, 0.88f, 0.02f, true);
      break;
    case Shape::Play:
      // Go on: the level resumes.
      p.Polygon({{0.27f, 0.15f}, {0.84f, 0.5f}, {0.27f, 0.85f}});
      break;
    case Shape::Cog: Cog(p); break;
    case Shape::SteerLeft: Chevron(p, -1); break;
    case Shape::SteerRight: Chevron(p, 1); break;
    default: break;
  }
  return p.list;
}

}  // namespace engine
