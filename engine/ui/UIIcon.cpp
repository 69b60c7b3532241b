#include "engine/ui/UIIcon.h"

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

}  // namespace

std::vector<IconPiece> UIIcon::Pieces(Shape shape) {
  PieceList p;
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
