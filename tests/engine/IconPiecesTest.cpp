#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/UIIcon.h"

using engine::IconPiece;
using engine::UIIcon;
using engine::Vector2;

namespace {

// The renderers fill each piece as one convex shape inside the icon's square: a piece that is
// not convex, or reaches out of the square, is drawn wrong or cut by the element next to it.
TEST(IconPiecesTest, PiecesAreConvexAndInsideTheUnitSquare) {
  int listed = 0;
  for (int s = 0; s < UIIcon::kShapes; ++s) {
    const std::vector<IconPiece> pieces = UIIcon::Pieces(static_cast<UIIcon::Shape>(s));
    if (!pieces.empty()) ++listed;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      SCOPED_TRACE("shape " + std::to_string(s) + " piece " + std::to_string(i));
      const IconPiece& p = pieces[i];
      auto inside = [](Vector2 q, float margin = 0) {
        return q.x - margin >= 0 && q.y - margin >= 0 && q.x + margin <= 1 && q.y + margin <= 1;
      };
      switch (p.kind) {
        case IconPiece::Kind::Polygon: {
          ASSERT_GE(p.count, 3);
          ASSERT_LE(p.count, static_cast<int>(p.points.size()));
          // Every turn goes the same way.
          int sign = 0;
          for (int k = 0; k < p.count; ++k) {
            const Vector2 a = p.points[k], b = p.points[(k + 1) % p.count], c = p.points[(k + 2) % p.count];
            const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
            EXPECT_TRUE(inside(a)) << a.x << "," << a.y;
            if (cross == 0) continue;
            const int turn = cross > 0 ? 1 : -1;
            if (sign == 0) sign = turn;
            EXPECT_EQ(turn, sign) << "corner " << (k + 1) % p.count << " turns back";
          }
          EXPECT_NE(sign, 0) << "has area";
          break;
        }
        case IconPiece::Kind::Circle:
          EXPECT_GT(p.radius, 0);
          EXPECT_TRUE(inside(p.points[0], p.radius));
          break;
        case IconPiece::Kind::Box:
          EXPECT_LT(p.points[0].x, p.points[1].x);
          EXPECT_LT(p.points[0].y, p.points[1].y);
          EXPECT_TRUE(inside(p.points[0]) && inside(p.points[1]));
          EXPECT_LE(p.radius * 2, std::min(p.points[1].x - p.points[0].x, p.points[1].y - p.points[0].y) + 1e-6f);
          break;
      }
    }
  }
  EXPECT_GT(listed, 0);
}

// A steering arrow points the way it steers: its tip, where its two strokes meet at mid
// height, is its outermost point on that side (a chevron turned the wrong way has its two tails
// there instead).
TEST(IconPiecesTest, EachSteeringArrowPointsTheWayItSteers) {
  struct Case {
    UIIcon::Shape shape;
    float side;  // -1 left, 1 right
  };
  for (const Case& c : {Case{UIIcon::Shape::SteerLeft, -1}, Case{UIIcon::Shape::SteerRight, 1}}) {
    SCOPED_TRACE(c.side < 0 ? "left" : "right");
    const auto pieces = UIIcon::Pieces(c.shape);
    ASSERT_FALSE(pieces.empty());
    float outermost = -1, heightThere = 0;
    for (const IconPiece& p : pieces) {
      const int corners = p.kind == IconPiece::Kind::Circle ? 1 : p.count;
      for (int k = 0; k < corners; ++k) {
        const float reach = (p.points[k].x - 0.5f) * c.side + (p.kind == IconPiece::Kind::Circle ? p.radius : 0);
        if (reach > outermost + 1e-4f) {
          outermost = reach;
          heightThere = p.points[k].y;
        }
      }
    }
    EXPECT_GT(outermost, 0.1f) << "reaches out to its side";
    EXPECT_NEAR(heightThere, 0.5f, 0.1f) << "with its tip";
  }
}

}  // namespace
