#include "app/scenes/GameVisuals.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Visual.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using engine::Visual;

namespace {

// Adds a new Visual on each call, so two calls on one object stack two shapes, as the player car
// does with body and gun.
Visual& Shape(GameObject& g, Visual::Shape shape, Color color, Vector3 size, Vector3 offset) {
  auto& v = g.AddComponent<Visual>();
  v.shape = shape;
  v.color = color;
  v.size = size;
  v.offset = offset;
  return v;
}

// A box standing on the object's origin.
Visual& Standing(GameObject& g, Visual::Shape shape, Color color, Vector3 size, Vector3 at = {}) {
  // The given position is the foot, so the shape is lifted by half its height: a figure 1.8 high
  // is offset by 0.9 and spans 0 to 1.8.
  return Shape(g, shape, color, size, at + Vector3(0, size.y / 2, 0));
}

// Height and order rise together in the pieces below: terrain -0.02 and -3, pavement -0.01 and -2,
// asphalt 0 and -1, paint 0.01 and 1, chequers 0.02 and 2. A new layer has to fit into both
// sequences.
Visual& Ground(GameObject& g, Color color, Vector3 size, Vector3 at, int order) {
  Visual& v = Shape(g, Visual::Shape::Flat, color, size, at);
  v.order = order;
  return v;
}

// Copies of a template take turns through a small palette, so traffic is not all one colour.
Color Paint(int& next, std::initializer_list<Color> palette) {
  // The counter moves on with each call and wraps by the palette size, so five colours repeat from
  // the sixth copy. The palette must not be empty, since its size is the divisor.
  Color c = *(palette.begin() + (next++ % static_cast<int>(palette.size())));
  return c;
}

// Deterministic scatter for roadside pieces.
float Scatter(int i, int k) {
  // Unsigned arithmetic lets the products wrap without undefined behaviour. The second argument
  // separates the uses, so one piece gets unrelated values for its position, height and colour.
  unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(k) * 40503u;
  h ^= h >> 15;
  // The result runs from 0 to 0.999 and never reaches 1.
  return static_cast<float>(h % 1000) / 1000.0f;
}

const Color kAsphalt{0.2f, 0.2f, 0.22f, 1};
const Color kPaint{0.92f, 0.92f, 0.86f, 1};

}  // namespace

void GameVisuals::PlayerCar(GameObject& root) {
  // The car's volume is 2 × 1.2 × 4 about its origin.
  Visual& body = Shape(root, Visual::Shape::Car, Color(0.85f, 0.12f, 0.1f), {2.0f, 1.2f, 4.2f}, {0, 0, 0});
  body.accent = Color(0.35f, 0.45f, 0.55f);
  // The gun on the roof.
  Shape(root, Visual::Shape::Box, Color(0.25f, 0.25f, 0.27f), {0.3f, 0.3f, 1.6f}, {0, 0.9f, 0.6f});
}

void GameVisuals::MuzzleFlash(GameObject& flash) {
  Visual& v = Shape(flash, Visual::Shape::Ball, Color(1, 0.85f, 0.3f), {0.7f, 0.7f, 0.7f}, {});
  v.show = Visual::Show::WhileEffectPlays;
  v.emissive = true;
}

void GameVisuals::CrashSparks(GameObject& sparks) {
  // Glowing sparks thrown out where metal meets metal.
  Visual& v = Shape(sparks, Visual::Shape::Burst, Color(1, 0.7f, 0.25f), {0.07f, 0, 0}, {});
  v.seconds = 0.45f;
  v.show = Visual::Show::WhileEffectPlays;
  v.emissive = true;
  v.groundHeight = 0;
}

void GameVisuals::RoadDust(GameObject& dust) {
  // Dry earth kicked up in a low cloud of clods.
  Visual& v = Shape(dust, Visual::Shape::Burst, Color(0.62f, 0.52f, 0.36f), {0.22f, 0, 0}, {0, 0.2f, 0});
  v.seconds = 0.5f;
  v.show = Visual::Show::WhileEffectPlays;
  v.groundHeight = 0;
}

void GameVisuals::CartridgeEjection(GameObject& shells) {
  // Brass cases thrown up and aside from the gun with each shot.
  Visual& v = Shape(shells, Visual::Shape::Burst, Color(0.85f, 0.65f, 0.25f), {0.06f, 0, 0}, {0.3f, 0.1f, 0});
  v.seconds = 0.3f;
  v.show = Visual::Show::WhileEffectPlays;
  v.groundHeight = 0;
}

void GameVisuals::Projectile(GameObject& root) {
  // A tracer: it glows.
  Shape(root, Visual::Shape::Box, Color(1, 0.9f, 0.4f), {0.12f, 0.12f, 1.4f}, {}).emissive = true;
}

void GameVisuals::TrafficCar(GameObject& root) {
  static int next = 0;
  static int model = 0;
  Visual& v = Standing(root, Visual::Shape::Car,
                       Paint(next, {Color(0.15f, 0.35f, 0.75f), Color(0.9f, 0.75f, 0.2f), Color(0.3f, 0.6f, 0.3f),
                                    Color(0.85f, 0.85f, 0.85f), Color(0.5f, 0.15f, 0.5f)}),
                       {2.0f, 1.5f, 4.0f});
  v.accent = Color(0.32f, 0.4f, 0.5f);
  // Saloons, vans and pick-ups in turn (the palette's five colours and three models make
  // fifteen different cars before one comes again).
  v.variant = model++ % 3;
}

void GameVisuals::Zombie(GameObject& model, int variant) {
  Visual& v = Standing(model, Visual::Shape::Figure,
                       variant == 0 ? Color(0.33f, 0.45f, 0.28f) : Color(0.55f, 0.18f, 0.16f), {0.7f, 1.8f, 0.45f});
  v.accent = variant == 0 ? Color(0.55f, 0.7f, 0.45f) : Color(0.6f, 0.68f, 0.5f);
  // The names have to match the animation triggers. A variant other than 0 changes only the
  // colours, never the poses.
  v.poses = {
      {"jump", Visual::Motion::Hop, 0.7f, 1.3f},
      {"die", Visual::Motion::Fall, 0.45f, 0, true, Color(0.35f, 0.12f, 0.1f)},
      {"carhit", Visual::Motion::Tumble, 0.8f, 1.5f, true, Color(0.35f, 0.12f, 0.1f)},
  };
}

void GameVisuals::Civilian(GameObject& model) {
  static int next = 0;
  Visual& v = Standing(model, Visual::Shape::Figure,
                       Paint(next, {Color(0.2f, 0.4f, 0.85f), Color(0.95f, 0.7f, 0.15f), Color(0.9f, 0.4f, 0.6f)}),
                       {0.65f, 1.75f, 0.4f});
  v.accent = Color(0.96f, 0.8f, 0.66f);
  v.poses = {{"die", Visual::Motion::Fall, 0.4f, 0, true, Color(0.4f, 0.3f, 0.3f)}};
}

void GameVisuals::Blood(GameObject& root) {
  Visual& v = Shape(root, Visual::Shape::Burst, Color(0.6f, 0.03f, 0.03f), {0.16f, 0, 1.8f}, {});
  v.seconds = 0.7f;
  v.groundHeight = 0;  // the road's surface
  v.order = 3;         // over the lane markings
}

void GameVisuals::Pickup(GameObject& model) {
  // The crate turns slowly on the road, as a pick-up does. The lettering is on the band, which is
  // drawn over the crate: sized to the band, it stays inside the crate's width and nothing of the
  // crate covers it.
  Standing(model, Visual::Shape::Box, Color(0.95f, 0.75f, 0.1f), {1.2f, 0.8f, 1.2f}).spin = 90;
  Visual& band = Standing(model, Visual::Shape::Box, Color(0.45f, 0.35f, 0.1f), {1.25f, 0.12f, 1.25f}, {0, 0.5f, 0});
  band.label = "AMMO";
  band.spin = 90;
}

void GameVisuals::PickupEffect(GameObject& effect) {
  Visual& v = Shape(effect, Visual::Shape::Burst, Color(1, 0.9f, 0.3f), {0.2f, 0, 0}, {0, 0.6f, 0});
  v.seconds = 0.5f;
  v.emissive = true;
  v.show = Visual::Show::WhileEffectPlays;
}

void GameVisuals::RoadSurface(GameObject& segment, float length, float width, const float* laneX, int lanes) {
  // The segment's origin is its near end, so pieces of full length are centred at half the length.
  Ground(segment, kAsphalt, {width, 0, length}, {0, 0, length / 2}, -1);
  // Solid edge lines, and dashed dividers halfway between neighbouring lanes.
  for (float side : {-1.0f, 1.0f})
    Ground(segment, kPaint, {0.25f, 0, length}, {side * (width / 2 - 0.4f), 0.01f, length / 2}, 1);
  // One divider fewer than lanes; with one lane or none, laneX is not read at all.
  for (int i = 0; i + 1 < lanes; ++i) {
    const float x = (laneX[i] + laneX[i + 1]) / 2;
    // Dashes are 4 long with gaps of 6: the first covers 0.5 to 4.5, the next 10.5 to 14.5. The
    // pattern continues evenly into the next segment when the length is a multiple of 10.
    for (float z = 2.5f; z < length; z += 10) Ground(segment, kPaint, {0.2f, 0, 4}, {x, 0.01f, z}, 1);
  }
}

void GameVisuals::ThemeVariant(GameObject& variant, Theme theme, float length, float roadWidth) {
  const int seed = static_cast<int>(theme) * 97;
  const float verge = 90;
  const float edge = roadWidth / 2;
  switch (theme) {
    case Theme::City: {
      Ground(variant, Color(0.45f, 0.45f, 0.47f), {verge * 2 + roadWidth, 0, length}, {0, -0.02f, length / 2}, -3);
      for (float side : {-1.0f, 1.0f}) {
        Ground(variant, Color(0.62f, 0.6f, 0.56f), {4, 0, length}, {side * (edge + 2), -0.01f, length / 2}, -2);
        for (int k = 0; k < 3; ++k) {
          const float h = 8 + 22 * Scatter(seed + k, side > 0 ? 1 : 2);
          const float w = 7 + 5 * Scatter(seed + k, 3);
          Visual& b =
              Standing(variant, Visual::Shape::Box,
                       Color(0.5f + 0.3f * Scatter(k, 4), 0.48f + 0.2f * Scatter(k, 5), 0.5f + 0.25f * Scatter(k, 6)),
                       {w, h, 14}, {side * (edge + 6 + w / 2), 0, 10 + 20.0f * static_cast<float>(k)});
          b.detail = Visual::Detail::Building;
        }
      }
      break;
    }
    case Theme::Desert: {
      Ground(variant, Color(0.84f, 0.72f, 0.48f), {verge * 2 + roadWidth, 0, length}, {0, -0.02f, length / 2}, -3);
      for (int k = 0; k < 6; ++k) {
        const float side = k % 2 ? 1.0f : -1.0f;
        const float x = side * (edge + 4 + 25 * Scatter(seed + k, 7));
        const float z = length * Scatter(seed + k, 8);
        if (k < 4) {
          Standing(variant, Visual::Shape::Box, Color(0.25f, 0.5f, 0.25f), {0.6f, 2.6f, 0.6f}, {x, 0, z});  // cactus
          Standing(variant, Visual::Shape::Box, Color(0.25f, 0.5f, 0.25f), {1.4f, 0.4f, 0.4f}, {x, 1.3f, z});
        } else {
          Standing(variant, Visual::Shape::Box, Color(0.72f, 0.5f, 0.35f), {9, 5, 9}, {x * 1.5f, 0, z});  // rock
        }
      }
      break;
    }
    case Theme::Forest: {
      Ground(variant, Color(0.3f, 0.5f, 0.25f), {verge * 2 + roadWidth, 0, length}, {0, -0.02f, length / 2}, -3);
      for (int k = 0; k < 10; ++k) {
        const float side = k % 2 ? 1.0f : -1.0f;
        const float x = side * (edge + 3 + 30 * Scatter(seed + k, 9));
        const float z = length * Scatter(seed + k, 10);
        const float h = 5 + 4 * Scatter(seed + k, 11);
        Standing(variant, Visual::Shape::Box, Color(0.4f, 0.27f, 0.15f), {0.6f, h * 0.4f, 0.6f}, {x, 0, z});
        Standing(variant, Visual::Shape::Box, Color(0.16f, 0.42f + 0.15f * Scatter(k, 12), 0.18f), {3, h * 0.65f, 3},
                 {x, h * 0.35f, z})
            .detail = Visual::Detail::Foliage;
      }
      break;
    }
  }
}

void GameVisuals::EndPoint(GameObject& end, float roadWidth) {
  const float half = roadWidth / 2 + 0.6f;
  for (float side : {-1.0f, 1.0f}) {
    Standing(end, Visual::Shape::Box, Color(0.9f, 0.9f, 0.9f), {0.6f, 6, 0.6f}, {side * half, 0, 10});
  }
  // The extra 1.8 takes the banner to the outer faces of both posts, which stand 0.9 beyond each
  // road edge.
  Visual& banner =
      Standing(end, Visual::Shape::Box, Color(0.85f, 0.1f, 0.1f), {roadWidth + 1.8f, 1.2f, 0.3f}, {0, 5.4f, 10});
  banner.label = "FINISH";
  // A chequered line across the road where the stop sequence begins.
  for (int i = 0; i < 14; ++i) {
    for (int row = 0; row < 2; ++row) {
      // Skipped cells let the asphalt show as the dark squares.
      if ((i + row) % 2) continue;
      Ground(end, Color::white(), {roadWidth / 14, 0, 1},
             {-roadWidth / 2 + roadWidth / 14 * (static_cast<float>(i) + 0.5f), 0.02f, 10 + static_cast<float>(row)},
             2);
    }
  }
}
