// The software renderer's rasteriser on hand-made triangles: the nearest surface wins at every
// pixel whatever order the triangles come in (also where two pass through each other), faces
// turned away are culled, triangles crossing the near plane or the frame's edges are cut there
// and nothing is written outside the frame, triangles sharing edges leave no crack and cover
// no pixel twice, colours are lit in linear light and written as sRGB, far shapes fade into
// the horizon, shadows darken the ground once, and the picture is the same however many
// threads draw its bands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/render/SceneMeshes.h"
#include "app/render/WorldView.h"
#include "app/render/WorldViewRaster.h"
#include "engine/Color.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

namespace {

using Vertex = SceneMeshes::Vertex;

constexpr int kW = 160, kH = 120;
// Pixels around the frame (and past each row's end) that must never be written.
constexpr int kGuard = 8;
constexpr std::uint32_t kUntouched = 0x12345678u;

class WorldViewRasterTest : public ::testing::Test {
 protected:
  WorldViewRasterTest() {
    view_.position = {0, 0, 0};
    view_.rotation = Quaternion::identity();
    view_.fieldOfView = 60;
    // No shadows unless a test asks for them; a sun straight above.
    look_.shadows = false;
  }

  static Vertex At(const Vector3& p, const Vector3& n, Color c, bool glow) {
    return {{p.x, p.y, p.z},
            {n.x, n.y, n.z},
            {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)},
            static_cast<std::uint8_t>(glow ? 255 : 0),
            {0, 0, 0}};
  }
  // A triangle as given: its front is the side its corners run round anticlockwise, seen
  // from the camera at the origin, as SceneMeshes winds them.
  static void Triangle(std::vector<Vertex>& out, Vector3 a, Vector3 b, Vector3 c, Color color,
                       Vector3 normal = {0, 0, -1}, bool glow = false) {
    out.push_back(At(a, normal, color, glow));
    out.push_back(At(b, normal, color, glow));
    out.push_back(At(c, normal, color, glow));
  }
  // A rectangle facing the camera (square to the view) at depth z.
  static void Facing(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, float z, Color color) {
    Triangle(out, {x0, y0, z}, {x0, y1, z}, {x1, y1, z}, color);
    Triangle(out, {x0, y0, z}, {x1, y1, z}, {x1, y0, z}, color);
  }

  void Draw(int threads = 3) {
    WorldViewRaster raster(threads);
    pixels_.assign(static_cast<std::size_t>((kW + 2 * kGuard) * (kH + 2 * kGuard)), kUntouched);
    WorldViewRaster::Target target;
    target.pixels = pixels_.data() + static_cast<std::ptrdiff_t>(kGuard * (kW + 2 * kGuard) + kGuard);
    target.pitch = kW + 2 * kGuard;
    target.width = kW;
    target.height = kH;
    WorldViewRaster::Scene scene;
    scene.flats = flats_.data();
    scene.flatCount = flats_.size();
    scene.solids = solids_.data();
    scene.solidCount = solids_.size();
    scene.castersEnd = casters_;
    raster.Draw(target, view_, scene, look_);
    drawn_ = raster.drawnTriangles();
  }
  std::uint32_t Px(int x, int y) const {
    return pixels_[static_cast<std::size_t>((y + kGuard) * (kW + 2 * kGuard) + x + kGuard)] & 0xFFFFFFu;
  }
  static int R(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
  static int G(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
  static int B(std::uint32_t p) { return static_cast<int>(p & 0xFF); }
  // The sky's colour in the frame's row y (the camera looks level: the same along the row's
  // middle).
  std::uint32_t SkyAt(int y) {
    const std::vector<Vertex> flats = flats_, solids = solids_;
    flats_.clear();
    solids_.clear();
    const std::vector<std::uint32_t> kept = pixels_;
    Draw();
    const std::uint32_t sky = Px(kW / 2, y);
    pixels_ = kept;
    flats_ = flats;
    solids_ = solids;
    return sky;
  }
  // A solid of this colour, near and facing the camera square on, as the lit shader gives it.
  std::uint32_t Lit(Color c, Vector3 n) const {
    const float base[3] = {WorldViewRaster::VertexLinear(c.r), WorldViewRaster::VertexLinear(c.g),
                           WorldViewRaster::VertexLinear(c.b)};
    const float top[3] = {look_.skyTop.r, look_.skyTop.g, look_.skyTop.b};
    const float ground[3] = {look_.ground.r, look_.ground.g, look_.ground.b};
    const float sunColour[3] = {look_.sunColor.r, look_.sunColor.g, look_.sunColor.b};
    const float sun = std::max(0.0f, Vector3::Dot(n, look_.sun.normalized()));
    const float up = n.y * 0.5f + 0.5f;
    std::uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
      const float sky = WorldViewRaster::Linear(top[k]) * look_.skyAmbient;
      const float below = WorldViewRaster::Linear(ground[k]) * look_.groundAmbient;
      const float light = below + (sky - below) * up + WorldViewRaster::Linear(sunColour[k]) * look_.sunStrength * sun;
      out = (out << 8) | WorldViewRaster::Encode(base[k] * light);
    }
    return out;
  }
  // How far two colours are apart, in the largest channel's steps.
  static int Apart(std::uint32_t a, std::uint32_t b) {
    return std::max({std::abs(R(a) - R(b)), std::abs(G(a) - G(b)), std::abs(B(a) - B(b))});
  }

  WorldView::View view_;
  WorldViewRaster::Look look_;
  std::vector<Vertex> flats_, solids_;
  std::size_t casters_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::size_t drawn_ = 0;
};

TEST_F(WorldViewRasterTest, TheNearestSurfaceWinsAtEveryPixelWhateverOrderTheyComeIn) {
  const Color red(0.9f, 0.1f, 0.1f), green(0.1f, 0.9f, 0.1f);
  for (bool nearFirst : {true, false}) {
    solids_.clear();
    if (nearFirst) Facing(solids_, -1, -1, 1, 1, 5, red);
    Facing(solids_, -3, -3, 3, 3, 10, green);
    if (!nearFirst) Facing(solids_, -1, -1, 1, 1, 5, red);
    Draw();
    EXPECT_GT(R(Px(kW / 2, kH / 2)), 150)
        << "the near red square covers the green one behind it, near first " << nearFirst;
    EXPECT_GT(G(Px(kW / 2 - 30, kH / 2)), 150) << "the green one shows round it";
  }
  // Two triangles passing through each other: each is in front on its own side, which no
  // order of whole triangles can draw.
  solids_.clear();
  Triangle(solids_, {-4, -2, 6}, {0, 3, 8}, {4, -2, 10}, red);
  Triangle(solids_, {-4, -2, 10}, {0, 3, 8}, {4, -2, 6}, green);
  Draw();
  const int left = kW / 2 - 20, right = kW / 2 + 20, row = kH / 2 + 5;
  EXPECT_GT(R(Px(left, row)), 150) << "red comes nearer on the left";
  EXPECT_GT(G(Px(right, row)), 150) << "green comes nearer on the right";
}

TEST_F(WorldViewRasterTest, FacesTurnedAwayAreCulledAndGroundShapesAreSeenFromEitherSide) {
  const Color red(0.9f, 0.1f, 0.1f);
  const std::uint32_t sky = SkyAt(kH / 2);
  // The same triangle both ways round: only its front is drawn.
  Triangle(solids_, {-2, -2, 5}, {0, 2, 5}, {2, -2, 5}, red);
  Draw();
  EXPECT_GT(R(Px(kW / 2, kH / 2)), 150);
  solids_.clear();
  Triangle(solids_, {-2, -2, 5}, {2, -2, 5}, {0, 2, 5}, red);
  Draw();
  EXPECT_EQ(Px(kW / 2, kH / 2), sky) << "its back is culled";
  EXPECT_EQ(drawn_, 0u);
  // Ground shapes are never culled.
  flats_.clear();
  Triangle(flats_, {-2, -2, 5}, {2, -2, 5}, {0, 2, 5}, red, {0, 1, 0});
  solids_.clear();
  Draw();
  EXPECT_GT(R(Px(kW / 2, kH / 2)), 100);
}

TEST_F(WorldViewRasterTest, ShapesCrossingTheNearPlaneAndTheFramesEdgesAreCutThereAndNothingIsWrittenOutside) {
  const Color grey(0.5f, 0.5f, 0.5f), blue(0.1f, 0.2f, 0.9f);
  // A road widening from behind the camera to far ahead: cut at the near plane (into four
  // corners), it reaches the bottom of the frame in every column.
  view_.position = {0, 1.5f, 0};
  Triangle(flats_, {0, 0, -20}, {-60, 0, 200}, {60, 0, 200}, grey, {0, 1, 0});
  // A wall on the left from behind the camera to ahead of it, and one far larger than the frame
  // straddling its right edge.
  Triangle(solids_, {-1, -5, -10}, {-1, 5, -10}, {-1, 5, 30}, blue, {1, 0, 0});
  Triangle(solids_, {-1, -5, -10}, {-1, 5, 30}, {-1, -5, 30}, blue, {1, 0, 0});
  Facing(solids_, 2, -500, 500, 500, 20, blue);
  Draw();
  // Where the road is wider than the view (the rows under the camera), no pixel is left to the
  // sky.
  const std::uint32_t sky = SkyAt(kH - 1);
  int open = 0;
  for (int y = kH * 4 / 5; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) open += Px(x, y) == sky ? 1 : 0;
  }
  EXPECT_EQ(open, 0);
  EXPECT_GT(B(Px(2, kH / 2)), 150) << "the wall passing beside the camera fills the left edge";
  EXPECT_GT(B(Px(kW - 1, kH / 2)), 150) << "the big wall fills the right edge";
  EXPECT_GT(B(Px(kW - 1, 0)), 150);
  const std::uint32_t roadMiddle = Px(kW / 2, kH - 1);
  EXPECT_LT(B(roadMiddle), 180) << "the grey road under the camera, not a wall";
  // Around the frame: untouched.
  const int stride = kW + 2 * kGuard;
  for (int y = 0; y < kH + 2 * kGuard; ++y) {
    for (int x = 0; x < stride; ++x) {
      const bool inside = x >= kGuard && x < kGuard + kW && y >= kGuard && y < kGuard + kH;
      if (!inside) {
        ASSERT_EQ(pixels_[static_cast<std::size_t>(y * stride + x)], kUntouched) << x << "," << y;
      }
    }
  }
}

TEST_F(WorldViewRasterTest, TrianglesSharingEdgesLeaveNoCrackAndCoverNoPixelTwice) {
  // A wall filling the frame cut into a grid of cells with uneven corners, each cell two
  // triangles, drawn see-through over an opaque wall behind: a crack would show the wall behind
  // unblended, a pixel covered twice would be blended twice. One colour wherever it is drawn.
  const Color back(0.0f, 0.1f, 1.0f), glass(1.0f, 0.8f, 0.0f, 0.6f);
  view_.farClip = 6000;  // no haze: every triangle the same colour
  Facing(solids_, -100, -100, 100, 100, 50, back);
  constexpr int kCells = 9;
  Vector3 corner[kCells + 1][kCells + 1];
  for (int i = 0; i <= kCells; ++i) {
    for (int j = 0; j <= kCells; ++j) {
      // Inner corners moved about by a fixed spread, the border kept on the edges.
      const float jx = (i == 0 || i == kCells) ? 0.0f : 0.37f * static_cast<float>((i * 7 + j * 3) % 5 - 2) / 2;
      const float jy = (j == 0 || j == kCells) ? 0.0f : 0.29f * static_cast<float>((i * 5 + j * 11) % 5 - 2) / 2;
      corner[i][j] = {-12 + 24.0f * static_cast<float>(i) / kCells + jx,
                      -9 + 18.0f * static_cast<float>(j) / kCells + jy, 10.0f + 0.3f * static_cast<float>(i)};
    }
  }
  for (int i = 0; i < kCells; ++i) {
    for (int j = 0; j < kCells; ++j) {
      const Vector3 &a = corner[i][j], &b = corner[i][j + 1], &c = corner[i + 1][j + 1], &d = corner[i + 1][j];
      // Alternate diagonals, so the edges run every way.
      if ((i + j) % 2 == 0) {
        Triangle(solids_, a, b, c, glass);
        Triangle(solids_, a, c, d, glass);
      } else {
        Triangle(solids_, a, b, d, glass);
        Triangle(solids_, b, c, d, glass);
      }
    }
  }
  Draw();
  const std::uint32_t once = Px(kW / 2, kH / 2);
  EXPECT_GT(R(once), B(once)) << "the glass over the wall";
  int cracks = 0, twice = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t p = Px(x, y);
      if (p == once) continue;
      if (B(p) > R(p)) {
        ++cracks;
      } else {
        ++twice;
      }
    }
  }
  EXPECT_EQ(cracks, 0);
  EXPECT_EQ(twice, 0);
}

TEST_F(WorldViewRasterTest, ColoursAreLitInLinearLightAndWrittenAsSrgbByTheSunTheSkyAndTheGround) {
  // Near (no fog to speak of), square on: a face towards the sun, a face away from it, one
  // facing up, and a lamp lit by itself.
  look_.sun = Vector3(0, 0, -1);  // behind the camera, shining ahead
  const Color paint(0.6f, 0.4f, 0.2f);
  struct Case {
    const char* what;
    Vector3 normal;
    bool glow;
  };
  const Case cases[] = {
      {"facing the sun", {0, 0, -1}, false},
      {"edge on to the sun, lit by the sky and the ground", {1, 0, 0}, false},
      {"facing up", {0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    solids_.clear();
    Triangle(solids_, {-3, -3, 2}, {0, 3, 2}, {3, -3, 2}, paint, c.normal, c.glow);
    Draw();
    EXPECT_LE(Apart(Px(kW / 2, kH / 2), Lit(paint, c.normal)), 1) << c.what;
  }
  solids_.clear();
  Triangle(solids_, {-3, -3, 2}, {0, 3, 2}, {3, -3, 2}, paint, {0, 0, -1}, true);
  Draw();
  const std::uint32_t lamp = Px(kW / 2, kH / 2);
  const std::uint32_t expected =
      (static_cast<std::uint32_t>(WorldViewRaster::Encode(WorldViewRaster::VertexLinear(paint.r) * look_.glow)) << 16) |
      (static_cast<std::uint32_t>(WorldViewRaster::Encode(WorldViewRaster::VertexLinear(paint.g) * look_.glow)) << 8) |
      WorldViewRaster::Encode(WorldViewRaster::VertexLinear(paint.b) * look_.glow);
  EXPECT_LE(Apart(lamp, expected), 1) << "a lamp glows in its own colour, brighter";
}

TEST_F(WorldViewRasterTest, FarShapesFadeIntoTheHorizonAndTheSkyRunsFromItUpwards) {
  view_.farClip = 600;
  const Color dark(0.1f, 0.1f, 0.1f);
  const std::uint32_t horizon = SkyAt(kH / 2), top = SkyAt(0);
  EXPECT_LT(R(top), R(horizon)) << "the sky is deeper blue higher up";
  EXPECT_LE(
      Apart(
          horizon,
          (static_cast<std::uint32_t>(WorldViewRaster::Encode(WorldViewRaster::Linear(look_.skyHorizon.r))) << 16) |
              (static_cast<std::uint32_t>(WorldViewRaster::Encode(WorldViewRaster::Linear(look_.skyHorizon.g))) << 8) |
              WorldViewRaster::Encode(WorldViewRaster::Linear(look_.skyHorizon.b))),
      2)
      << "at the horizon, the horizon's colour";
  // The same dark wall near, far, and very far.
  int previous = -1;
  for (float z : {10.0f, 300.0f, 1200.0f}) {
    solids_.clear();
    Facing(solids_, -z, -z, z, z, z, dark);
    Draw();
    const std::uint32_t p = Px(kW / 2, kH / 2 - 1);
    EXPECT_GT(R(p), previous) << "further away, more of the horizon's colour: " << z;
    previous = R(p);
    if (z > 1000) {
      EXPECT_LE(Apart(p, horizon), 3) << "all but gone into the haze";
    }
  }
  // A ground plane reaching far ahead fades towards the horizon row by row, not triangle by
  // triangle: one big triangle.
  solids_.clear();
  view_.position = {0, 2, 0};
  Triangle(flats_, {-2000, 0, 1}, {0, 0, 2000}, {2000, 0, 1}, dark, {0, 1, 0});
  Draw();
  EXPECT_LT(R(Px(kW / 2, kH - 1)), R(Px(kW / 2, kH / 2 + 2))) << "the ground near is darker than near the horizon";
}

TEST_F(WorldViewRasterTest, WhatStandsNearCastsItsShadowOnTheGroundEachPixelDarkenedOnce) {
  look_.shadows = true;
  look_.sun = Vector3(0, 1, 1).normalized();  // high and ahead: shadows fall towards the camera
  view_.position = {0, 6, -4};
  view_.rotation = Quaternion::Euler(40, 0, 0);
  const Color grass(0.3f, 0.6f, 0.3f), post(0.5f, 0.5f, 0.5f);
  Triangle(flats_, {-50, 0, -10}, {-50, 0, 60}, {50, 0, 60}, grass, {0, 1, 0});
  Triangle(flats_, {-50, 0, -10}, {50, 0, 60}, {50, 0, -10}, grass, {0, 1, 0});
  Draw();
  const std::vector<std::uint32_t> open = pixels_;
  // A thin upright board facing the sun at z = 10, 3 m tall: its shadow runs 3 m back towards
  // the camera. Twice over, the second a little wider: where both shade, as dark as one.
  auto board = [&](float half) {
    Triangle(solids_, {-half, 0, 10}, {-half, 3, 10}, {half, 3, 10}, post, Vector3(0, 0, 1));
    Triangle(solids_, {-half, 0, 10}, {half, 3, 10}, {half, 0, 10}, post, Vector3(0, 0, 1));
  };
  board(1);
  casters_ = solids_.size();
  Draw();
  const std::vector<std::uint32_t> one = pixels_;
  board(1.5f);
  casters_ = solids_.size();
  Draw();
  // The ground's pixel 1.5 m in front of the board, seen through the camera.
  const Vector3 ground(0, 0, 8.5f);
  const Vector3 c = view_.rotation.Inverse() * (ground - view_.position);
  const float focal = (kH / 2.0f) / std::tan(30.0f * 3.14159265f / 180.0f);
  const int x = static_cast<int>(kW / 2.0f + focal * c.x / c.z), y = static_cast<int>(kH / 2.0f - focal * c.y / c.z);
  ASSERT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH);
  const std::size_t at = static_cast<std::size_t>((y + kGuard) * (kW + 2 * kGuard) + x + kGuard);
  EXPECT_LT(G(one[at] & 0xFFFFFF), G(open[at] & 0xFFFFFF) - 20) << "in the board's shadow";
  EXPECT_EQ(pixels_[at], one[at]) << "two shadows over one another darken it once";
  // Beside the shadow, the grass is as lit as without the boards.
  const Vector3 beside = view_.rotation.Inverse() * (Vector3(6, 0, 8.5f) - view_.position);
  const int bx = static_cast<int>(kW / 2.0f + focal * beside.x / beside.z);
  const std::size_t side = static_cast<std::size_t>((y + kGuard) * (kW + 2 * kGuard) + bx + kGuard);
  EXPECT_EQ(pixels_[side], open[side]);
}

TEST_F(WorldViewRasterTest, ThePictureIsTheSameHoweverManyThreadsDrawItsBands) {
  look_.shadows = true;
  view_.position = {0, 3, -5};
  view_.rotation = Quaternion::Euler(15, 10, 0);
  Triangle(flats_, {-50, 0, -10}, {-50, 0, 300}, {50, 0, 300}, Color(0.3f, 0.5f, 0.3f), {0, 1, 0});
  Triangle(flats_, {-50, 0, -10}, {50, 0, 300}, {50, 0, -10}, Color(0.3f, 0.5f, 0.3f), {0, 1, 0});
  for (int k = 0; k < 40; ++k) {
    const float x = static_cast<float>(k % 8) * 3 - 12, z = 4 + static_cast<float>(k) * 2.5f;
    const float h = 1 + static_cast<float>(k % 5);
    Triangle(solids_, {x, 0, z}, {x + 0.5f, h, z}, {x + 1.5f, 0, z}, Color(0.8f, 0.3f, 0.2f), {0, 0, -1});
    Triangle(solids_, {x + 1.5f, 0, z}, {x + 0.5f, h, z}, {x, 0, z + 0.2f}, Color(0.2f, 0.3f, 0.8f), {0, 0, 1});
  }
  casters_ = solids_.size();
  Draw(1);
  const std::vector<std::uint32_t> alone = pixels_;
  Draw(4);
  EXPECT_TRUE(pixels_ == alone);
}

}  // namespace
