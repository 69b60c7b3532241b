#include "engine/ui/UIIcon.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Lines and arcs made of the pen's convex pieces.
class Strokes {
 public:
  explicit Strokes(UIIcon::Pen& pen) : pen_(pen) {}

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
  UIIcon::Pen& pen_;
};

// A person from the chest up: the head and the shoulders' half disc.
void Person(UIIcon::Pen& pen, Strokes& s, Vector2 at, float size, Color ink) {
  pen.Circle({at.x, at.y - size * 0.42f}, size * 0.22f, ink);
  s.Sector({at.x, at.y + size * 0.3f}, size * 0.42f, kTwoPi / 2, kTwoPi, ink);
}

}  // namespace

bool UIIcon::DrawMenuShape(Shape shape, Pen& pen, Color ink) {
  Strokes s(pen);
  const Color hollow(0, 0, 0, ink.a * 0.85f);  // holes cut into a shape
  switch (shape) {
    case Shape::Options: {
      // A cog: eight teeth round a wheel with a hole.
      const Vector2 c{0.5f, 0.5f};
      for (int i = 0; i < 8; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / 8;
        const Vector2 along{std::cos(a), std::sin(a)}, across{-std::sin(a), std::cos(a)};
        const Vector2 tooth[4] = {c + along * 0.27f + across * 0.085f, c + along * 0.44f + across * 0.06f,
                                  c + along * 0.44f - across * 0.06f, c + along * 0.27f - across * 0.085f};
        pen.Polygon(tooth, 4, ink);
      }
      pen.Circle(c, 0.3f, ink);
      pen.Circle(c, 0.12f, hollow);
      return true;
    }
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
    case Shape::Home: {
      // A house: the roof, its walls, and the door cut into them.
      const Vector2 roof[3] = {{0.5f, 0.12f}, {0.92f, 0.5f}, {0.08f, 0.5f}};
      pen.Polygon(roof, 3, ink);
      pen.RoundedRect({0.2f, 0.46f}, {0.8f, 0.88f}, 0.02f, ink);
      pen.RoundedRect({0.42f, 0.62f}, {0.58f, 0.88f}, 0.02f, hollow);
      return true;
    }
    default: return false;
  }
}

}  // namespace engine
