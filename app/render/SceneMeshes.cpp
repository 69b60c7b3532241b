#include "app/render/SceneMeshes.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/Time.h"
#include "engine/render/Visual.h"

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using engine::Visual;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegToRad = kPi / 180.0f;

constexpr int kFaces[6][4] = {
    {1, 3, 7, 5}, {0, 4, 6, 2},  // +x, -x
    {2, 6, 7, 3}, {0, 1, 5, 4},  // +y, -y
    {4, 5, 7, 6}, {0, 2, 3, 1},  // +z, -z
};

Vector3 Rotate(const Vector3& v, const Vector3& axis, float radians) {
  return Quaternion::AngleAxis(radians / kDegToRad, axis) * v;
}

float Jitter(std::uint64_t id, int k) {
  std::uint64_t h = id * 0x9e3779b97f4a7c15ull + static_cast<std::uint64_t>(k) * 0xbf58476d1ce4e5b9ull;
  h ^= h >> 31;
  return static_cast<float>(h % 1000) / 1000.0f;
}

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

SceneMeshes::Frame SceneMeshes::FrameOf(const Visual& visual) {
  const engine::Transform& t = visual.transform();
  Frame f;
  f.centre = t.TransformPoint(visual.offset);
  Quaternion q = t.rotation();
  if (visual.spin != 0)
    q = q * Quaternion::AngleAxis(std::fmod(visual.spin * engine::Time::time(), 360.0f), Vector3::up());
  const Vector3 s = t.lossyScale();
  f.axis[0] = q * Vector3::right();
  f.axis[1] = q * Vector3::up();
  f.axis[2] = q * Vector3::forward();
  f.half[0] = std::fabs(visual.size.x * s.x) * 0.5f;
  f.half[1] = std::fabs(visual.size.y * s.y) * 0.5f;
  f.half[2] = std::fabs(visual.size.z * s.z) * 0.5f;
  return f;
}

void SceneMeshes::AddQuad(std::vector<Vertex>& out, const Vector3* c, const Vector3& normal, Color color, bool glow) {
  // Front faces wind anticlockwise seen from outside, whatever order the corners came in.
  const bool flip = Vector3::Dot(Vector3::Cross(c[1] - c[0], c[2] - c[0]), normal) < 0;
  const int order[6] = {0, 1, 2, 0, 2, 3};
  const std::uint8_t rgba[4] = {Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b),
                                Color::ToByte(color.a)};
  for (int k = 0; k < 6; ++k) {
    const Vector3& p = c[flip ? (4 - order[k]) % 4 : order[k]];
    Vertex v{{p.x, p.y, p.z},
             {normal.x, normal.y, normal.z},
             {rgba[0], rgba[1], rgba[2], rgba[3]},
             static_cast<std::uint8_t>(glow ? 255 : 0),
             {0, 0, 0}};
    out.push_back(v);
  }
}

void SceneMeshes::AddTriangle(std::vector<Vertex>& out, const Vector3& a, const Vector3& b, const Vector3& c,
                              Color color, const Vector3& inside) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  if (n.sqrMagnitude() < 1e-12f) return;
  n = n.normalized();
  // Facing away from the point inside the solid, whatever order the corners came in.
  const bool flip = Vector3::Dot(n, (a + b + c) * (1.0f / 3) - inside) < 0;
  if (flip) n = -n;
  const std::uint8_t rgba[4] = {Color::ToByte(color.r), Color::ToByte(color.g), Color::ToByte(color.b),
                                Color::ToByte(color.a)};
  for (const Vector3* p : {&a, flip ? &c : &b, flip ? &b : &c}) {
    out.push_back({{p->x, p->y, p->z}, {n.x, n.y, n.z}, {rgba[0], rgba[1], rgba[2], rgba[3]}, 0, {0, 0, 0}});
  }
}

void SceneMeshes::AddBuilding(const Visual& v, const Frame& f, Color color, const Vector3& eye) {
  AddBox(solids_, f, color);
  // Rows of windows on the walls the camera can see: a floor every 3.2 m, a window every
  // 2.6 m, some lit from inside.
  const std::uint64_t id = v.gameObject().id();
  const Color glass(0.16f, 0.22f, 0.3f), lit(1.0f, 0.86f, 0.55f);
  const int floors = static_cast<int>((f.half[1] * 2 - 1.5f) / 3.2f);
  for (int face = 0; face < 4; ++face) {
    const int axis = face < 2 ? 0 : 2;
    const float sign = (face % 2 == 0) ? 1.0f : -1.0f;
    const Vector3 normal = f.axis[axis] * sign;
    const Vector3 wall = f.centre + normal * f.half[axis];
    if (Vector3::Dot(normal, eye - wall) <= 0) continue;
    const int along = axis == 0 ? 2 : 0;
    const Vector3 side = f.axis[along], up = f.axis[1];
    const int columns = static_cast<int>(f.half[along] * 2 / 2.6f);
    if (columns <= 0 || floors <= 0) continue;
    const float spacing = f.half[along] * 2 / static_cast<float>(columns);
    for (int row = 0; row < floors; ++row) {
      for (int col = 0; col < columns; ++col) {
        const float u = -f.half[along] + spacing * (static_cast<float>(col) + 0.5f);
        const float h = -f.half[1] + 1.6f + 3.2f * static_cast<float>(row);
        const Vector3 c = wall + normal * 0.04f + side * u + up * (h + 0.8f);
        Vector3 q[4] = {c - side * 0.6f - up * 0.75f, c + side * 0.6f - up * 0.75f, c + side * 0.6f + up * 0.75f,
                        c - side * 0.6f + up * 0.75f};
        const bool on = Jitter(id, face * 1000 + row * 37 + col) < 0.12f;
        AddQuad(solids_, q, normal, on ? lit : glass, on);
      }
    }
  }
}

void SceneMeshes::AddFoliage(const Visual& v, const Frame& f, Color color) {
  // A low-poly crown: a ring below, a wider ring in the middle, a point on top.
  const std::uint64_t id = v.gameObject().id();
  const Vector3 x = f.axis[0], y = f.axis[1], z = f.axis[2];
  const Vector3 bottom = f.centre - y * f.half[1];
  constexpr int kSides = 7;
  Vector3 low[kSides], mid[kSides];
  for (int k = 0; k < kSides; ++k) {
    const float a = static_cast<float>(k) * 2 * kPi / kSides + Jitter(id, 50) * kPi;
    const Vector3 out = x * (std::cos(a) * f.half[0]) + z * (std::sin(a) * f.half[2]);
    low[k] = bottom + y * (f.half[1] * 0.15f) + out * (0.7f + 0.15f * Jitter(id, k));
    mid[k] = bottom + y * (f.half[1] * (0.8f + 0.2f * Jitter(id, k + 20))) + out * (1.05f + 0.2f * Jitter(id, k + 10));
  }
  const Vector3 top = bottom + y * (f.half[1] * 2);
  const Vector3 base = bottom;
  const Vector3 inside = f.centre;
  const Color dark = Shade(color, 0.85f);
  for (int k = 0; k < kSides; ++k) {
    const int n = (k + 1) % kSides;
    AddTriangle(solids_, base, low[n], low[k], dark, inside);
    AddTriangle(solids_, low[k], low[n], mid[n], color, inside);
    AddTriangle(solids_, low[k], mid[n], mid[k], color, inside);
    AddTriangle(solids_, mid[k], mid[n], top, color, inside);
  }
}

void SceneMeshes::AddBox(std::vector<Vertex>& out, const Frame& f, Color color, bool glow) {
  Vector3 corner[8];
  for (int i = 0; i < 8; ++i) {
    corner[i] = f.centre + f.axis[0] * (f.half[0] * ((i & 1) ? 1.0f : -1.0f)) +
                f.axis[1] * (f.half[1] * ((i & 2) ? 1.0f : -1.0f)) + f.axis[2] * (f.half[2] * ((i & 4) ? 1.0f : -1.0f));
  }
  for (int face = 0; face < 6; ++face) {
    const int axis = face / 2;
    const float sign = (face % 2 == 0) ? 1.0f : -1.0f;
    if (f.half[axis] <= 0 && sign < 0) continue;  // a flat box has one face each way
    Vector3 quad[4] = {corner[kFaces[face][0]], corner[kFaces[face][1]], corner[kFaces[face][2]],
                       corner[kFaces[face][3]]};
    AddQuad(out, quad, f.axis[axis] * sign, color, glow);
  }
}

void SceneMeshes::AddFlat(std::vector<Vertex>& out, const Frame& f, Color color) {
  const Vector3 x = f.axis[0] * f.half[0], z = f.axis[2] * f.half[2];
  Vector3 quad[4] = {f.centre - x - z, f.centre + x - z, f.centre + x + z, f.centre - x + z};
  AddQuad(out, quad, f.axis[1], color, false);
}

void SceneMeshes::AddBall(std::vector<Vertex>& out, const Vector3& centre, float radius, Color color, bool glow) {
  // Drops are a few pixels across: eight faces do; a glow the size of a muzzle flash gets more.
  const bool small = radius < 0.15f;
  const int kRings = small ? 2 : 5, kSegments = small ? 4 : 8;
  auto at = [&](int ring, int seg) {
    const float theta = kPi * static_cast<float>(ring) / kRings;
    const float phi = 2 * kPi * static_cast<float>(seg) / kSegments;
    return Vector3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
  };
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      Vector3 n[4] = {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
      Vector3 q[4];
      for (int k = 0; k < 4; ++k) q[k] = centre + n[k] * radius;
      AddQuad(out, q, (n[0] + n[1] + n[2] + n[3]).normalized(), color, glow);
    }
  }
}

float SceneMeshes::WheelSpin(std::uint64_t id) const {
  auto it = motion_.find(id);
  return it == motion_.end() ? 0.0f : it->second.spin;
}

float SceneMeshes::WheelSteer(std::uint64_t id) const {
  auto it = motion_.find(id);
  return it == motion_.end() ? 0.0f : it->second.steer;
}

void SceneMeshes::AddCar(const Visual& v, const Frame& f, Color color) {
  const std::uint64_t id = v.gameObject().id();
  seenCars_.push_back(id);
  Motion& m = motion_[id];
  const float wheelRadius = std::min(f.half[1] * 0.32f, 0.42f);
  // The wheels roll with the ground the car covers and steer towards where it is heading
  // sideways: both read from how the car moved since the last picture.
  if (m.seen) {
    const Vector3 moved = f.centre - m.last;
    const float ahead = Vector3::Dot(moved, f.axis[2]);
    const float side = Vector3::Dot(moved, f.axis[0]);
    m.spin = std::fmod(m.spin + ahead / std::max(0.05f, wheelRadius), 2 * kPi);
    const float target =
        std::fabs(ahead) > 1e-4f ? std::clamp(std::atan2(side, std::fabs(ahead)) * 4.0f, -0.5f, 0.5f) : 0.0f;
    m.steer += (target - m.steer) * 0.35f;
  }
  m.last = f.centre;
  m.seen = true;

  const Vector3 x = f.axis[0], y = f.axis[1], z = f.axis[2];
  const Vector3 base = f.centre - y * f.half[1];
  const bool far = (f.centre - eye_).sqrMagnitude() > detailReach * detailReach;
  // Body: a lower tub from above the wheels' axles to the waist, with a bonnet and a boot.
  Frame body = f;
  body.half[1] = f.half[1] * 0.3f;
  body.centre = base + y * (wheelRadius * 0.9f + body.half[1]);
  AddBox(solids_, body, color);
  const float waist = wheelRadius * 0.9f + body.half[1] * 2;
  // A cabin of glass under a roof of the body colour, set back from the bonnet.
  const float cabinHeight = std::max(0.1f, f.half[1] * 2 - waist - 0.08f);
  Frame glass = f;
  glass.half[0] = f.half[0] * 0.82f;
  glass.half[1] = cabinHeight * 0.5f;
  // The body's model: a saloon, a van (a tall cabin over nearly its whole length) or a pick-up
  // (the cabin up front, an open bed behind).
  const int style = ((v.variant % 3) + 3) % 3;
  glass.half[2] = f.half[2] * (style == 1 ? 0.8f : style == 2 ? 0.3f : 0.42f);
  const float setBack = style == 1 ? -0.12f : style == 2 ? -0.28f : 0.1f;
  glass.centre = base + y * (waist + glass.half[1]) - z * (f.half[2] * setBack);
  AddBox(solids_, glass, v.accent);
  if (style == 2) {
    // The bed's sides and tailgate.
    for (float s : {-1.0f, 1.0f}) {
      Frame wall = f;
      wall.half[0] = 0.06f;
      wall.half[1] = 0.18f;
      wall.half[2] = f.half[2] * 0.36f;
      wall.centre = base + x * (s * (f.half[0] - 0.06f)) + y * (waist + 0.18f) - z * (f.half[2] * 0.6f);
      AddBox(solids_, wall, color);
    }
    Frame gate = f;
    gate.half[1] = 0.18f;
    gate.half[2] = 0.06f;
    gate.centre = base + y * (waist + 0.18f) - z * (f.half[2] - 0.06f);
    AddBox(solids_, gate, color);
  }
  // A pillar between the side windows, standing a little proud of the glass.
  Frame pillar = glass;
  pillar.half[0] = glass.half[0] + 0.015f;
  pillar.half[2] = 0.07f;
  AddBox(solids_, pillar, color);
  Frame roof = glass;
  roof.half[0] += 0.02f;
  roof.half[1] = 0.05f;
  roof.half[2] += 0.02f;
  roof.centre = glass.centre + y * (glass.half[1] + 0.04f);
  AddBox(solids_, roof, color);
  // Lights: white-yellow at the front, red at the back, each lit by itself.
  for (float s : {-1.0f, 1.0f}) {
    Frame lamp = f;
    lamp.half[0] = f.half[0] * 0.18f;
    lamp.half[1] = 0.08f;
    lamp.half[2] = 0.03f;
    lamp.centre = body.centre + x * (s * f.half[0] * 0.65f) + y * (body.half[1] * 0.35f) + z * (f.half[2] + 0.02f);
    AddBox(solids_, lamp, Color(1.0f, 0.95f, 0.75f), true);
    lamp.centre = body.centre + x * (s * f.half[0] * 0.65f) + y * (body.half[1] * 0.35f) - z * (f.half[2] + 0.02f);
    AddBox(solids_, lamp, Color(0.9f, 0.08f, 0.05f), true);
  }
  // Four wheels: an eight-sided tyre with a lighter hub bar, so their turning shows.
  const Color tyre(0.08f, 0.08f, 0.09f), hub(0.7f, 0.7f, 0.72f);
  const float width = std::min(0.3f, f.half[0] * 0.3f);
  for (int w = 0; w < 4; ++w) {
    const float sx = (w & 1) ? 1.0f : -1.0f;
    const bool front = w >= 2;
    // Set out a little from the body's sides, so that they show under it.
    const Vector3 centre =
        base + x * (sx * (f.half[0] - width * 0.3f)) + y * wheelRadius + z * ((front ? 1 : -1) * f.half[2] * 0.62f);
    const float steer = front ? m.steer : 0.0f;
    const Vector3 side = Rotate(x, y, steer), along = Rotate(z, y, steer);
    if (far) {
      // A few pixels across: a block of tyre.
      Frame block;
      block.centre = centre;
      block.axis[0] = side;
      block.axis[1] = y;
      block.axis[2] = along;
      block.half[0] = width * 0.5f;
      block.half[1] = block.half[2] = wheelRadius * 0.92f;
      AddBox(solids_, block, tyre);
      continue;
    }
    Vector3 rim[8];
    for (int k = 0; k < 8; ++k) {
      const float a = m.spin + static_cast<float>(k) * kPi / 4;
      rim[k] = along * (std::cos(a) * wheelRadius) + y * (std::sin(a) * wheelRadius);
    }
    const Vector3 out = side * (sx * width * 0.5f);
    for (int k = 0; k < 8; ++k) {
      const Vector3& a = rim[k];
      const Vector3& b = rim[(k + 1) % 8];
      Vector3 tread[4] = {centre + a - out, centre + b - out, centre + b + out, centre + a + out};
      AddQuad(solids_, tread, ((a + b) * 0.5f).normalized(), tyre, false);
    }
    for (int k = 0; k < 8; k += 2) {
      // The wheel's faces as two quads each side.
      for (float face : {-1.0f, 1.0f}) {
        Vector3 cap[4] = {centre + side * (face * width * 0.5f), centre + rim[k] + side * (face * width * 0.5f),
                          centre + rim[(k + 1) % 8] + side * (face * width * 0.5f),
                          centre + rim[(k + 2) % 8] + side * (face * width * 0.5f)};
        AddQuad(solids_, cap, side * face, tyre, false);
      }
    }
    Frame bar;
    bar.centre = centre + side * (sx * (width * 0.5f + 0.015f));
    bar.axis[0] = side;
    bar.axis[1] = rim[2].normalized();
    bar.axis[2] = rim[0].normalized();
    bar.half[0] = 0.015f;
    bar.half[1] = wheelRadius * 0.12f;
    bar.half[2] = wheelRadius * 0.75f;
    AddBox(solids_, bar, hub);
  }
}

void SceneMeshes::AddFigure(const Visual& v, const Frame& f, Color color) {
  const float height = f.half[1] * 2;
  const Vector3 side = f.axis[0], up = f.axis[1], front = f.axis[2];
  const Vector3 feet = f.centre - up * f.half[1];
  const std::string& state = v.state();
  const float t = std::max(0.0f, v.stateFor());
  const float phase = static_cast<float>(v.gameObject().id() % 7) * 0.9f;
  // Limb angles (radians, forward positive) by the animation state.
  float legSwing = 0, armSwing = 0, armRaise = 0, bob = 0, lean = 0;
  if (state == "walk" || state == "run") {
    const float s = std::sin(t * 7.0f + phase);
    legSwing = 0.5f * s;
    armSwing = -0.45f * s;
    bob = 0.03f * std::fabs(s) * height;
  } else if (state == "attack") {
    armRaise = 1.35f + 0.35f * std::sin(t * 14.0f);
    lean = 0.15f;
  } else if (state == "jump") {
    legSwing = 0.25f;
    armRaise = 2.4f;
  } else if (state == "die" || state == "carhit") {
    armRaise = 2.6f;
  } else {
    // Idle: a slow sway, rising from the feet (never pushing them into the ground).
    armSwing = 0.06f * std::sin(t * 2.0f + phase);
    bob = 0.004f * height * (1.0f + std::sin(t * 2.0f + phase));
  }
  // Zombies (whose poses include a jump) reach forward as they walk.
  if ((state == "walk" || state == "idle" || state.empty()) && v.PoseFor("jump")) armRaise = 1.3f;

  const Vector3 leanedUp = Rotate(up, side, lean);
  const float legLength = height * 0.46f, torso = height * 0.34f, headSize = height * 0.15f;
  const float hipWidth = f.half[0] * 0.5f;
  const Vector3 hip = feet + up * (legLength + bob);
  auto limb = [&](const Vector3& pivot, float length, float thickX, float thickZ, float swing, Color c) {
    Frame part;
    const Vector3 down = Rotate(-up, side, -swing);
    part.axis[0] = side;
    part.axis[1] = -down;
    part.axis[2] = Vector3::Cross(side, -down);
    part.half[0] = thickX;
    part.half[1] = length * 0.5f;
    part.half[2] = thickZ;
    part.centre = pivot + down * (length * 0.5f);
    AddBox(solids_, part, c);
  };
  const Color trousers = Shade(color, 0.55f);
  // Far away a person is a few pixels tall: the legs one block, arms that hang down part of
  // the body.
  const bool far = (f.centre - eye_).sqrMagnitude() > detailReach * detailReach;
  if (far) {
    limb(hip, legLength, hipWidth, f.half[2] * 0.45f, 0, trousers);
  } else {
    for (float s : {-1.0f, 1.0f}) {
      limb(hip + side * (s * hipWidth * 0.55f), legLength, hipWidth * 0.42f, f.half[2] * 0.45f, s * legSwing, trousers);
    }
  }
  Frame body;
  body.axis[0] = side;
  body.axis[1] = leanedUp;
  body.axis[2] = Vector3::Cross(side, leanedUp);
  body.half[0] = f.half[0] * 0.62f;
  body.half[1] = torso * 0.5f;
  body.half[2] = f.half[2] * 0.55f;
  body.centre = hip + leanedUp * body.half[1];
  const bool armsInBody = far && armRaise == 0;
  if (armsInBody) body.half[0] += f.half[0] * 0.27f;
  AddBox(solids_, body, color);
  if (armsInBody) body.half[0] -= f.half[0] * 0.27f;
  const Vector3 shoulder = hip + leanedUp * (torso * 0.95f);
  for (float s : {-1.0f, 1.0f}) {
    if (armsInBody) break;
    const float swing = armRaise > 0 ? armRaise + 0.1f * s * armSwing : s * armSwing;
    limb(shoulder + side * (s * (body.half[0] + f.half[0] * 0.14f)), height * 0.36f, f.half[0] * 0.13f,
         f.half[2] * 0.3f, swing, color);
  }
  Frame head = body;
  head.half[0] = head.half[2] = std::min(f.half[0] * 0.7f, headSize * 0.5f);
  head.half[2] = std::min(head.half[2], f.half[2] * 0.95f);
  head.half[1] = headSize * 0.5f;
  head.centre = hip + leanedUp * (torso + 0.02f * height + head.half[1]);
  AddBox(solids_, head, v.accent);
  (void)front;
}

void SceneMeshes::AddPool(const Visual& v, const Frame& f) {
  const float u = std::min(1.0f, std::max(0.0f, v.shownFor()) / std::max(0.05f, v.seconds));
  const float pool = f.half[2] * std::min(1.0f, u * 1.5f);
  if (pool <= 0.01f) return;
  const std::uint64_t id = v.gameObject().id();
  const Vector3 centre(f.centre.x, v.groundHeight + 0.02f, f.centre.z);
  Vector3 ring[12];
  for (int k = 0; k < 12; ++k) {
    float a = static_cast<float>(k) * 2 * kPi / 12;
    float r = pool * (0.8f + 0.35f * Jitter(id, k));
    ring[k] = Vector3(f.centre.x + std::cos(a) * r, v.groundHeight + 0.02f, f.centre.z + std::sin(a) * r);
  }
  const Color c = Shade(v.color, 0.7f);
  for (int k = 0; k < 12; ++k) {
    Vector3 tri[4] = {centre, ring[k], ring[(k + 1) % 12], centre};
    AddQuad(flats_, tri, Vector3::up(), c, false);
  }
}

void SceneMeshes::AddDroplets(const Visual& v, const Frame& f, bool glow) {
  const float seconds = std::max(0.05f, v.seconds);
  const float t = std::max(0.0f, v.shownFor());
  const float u = std::min(1.0f, t / seconds);
  if (u >= 1.0f) return;
  const float drop = std::max(0.02f, f.half[0]);
  const std::uint64_t id = v.gameObject().id();
  const Vector3 up = f.axis[1], side = f.axis[0], front = f.axis[2];
  for (int k = 0; k < 9; ++k) {
    float a = (static_cast<float>(k) + Jitter(id, k)) * 2 * kPi / 9;
    float elevation = 0.5f + 0.6f * Jitter(id, k + 9);
    Vector3 dir = up * std::cos(elevation) + (side * std::cos(a) + front * std::sin(a)) * std::sin(elevation);
    float speed = 2.5f + 2.0f * Jitter(id, k + 18);
    Vector3 p = f.centre + dir * (speed * t) + Vector3::up() * (-4.9f * t * t);
    if (p.y < v.groundHeight) continue;
    AddBall(solids_, p, drop * (1.0f - 0.5f * u), v.color, glow);
  }
}

void SceneMeshes::AddVisual(const Visual& v, const Frame& placed) {
  Frame f = placed;
  Color color = v.color;
  if (const Visual::Pose* pose = v.CurrentPose()) {
    const float seconds = std::max(0.05f, pose->seconds);
    const float t = std::max(0.0f, v.stateFor());
    const float u = std::min(1.0f, t / seconds);
    if (pose->recolor) color = pose->color;
    float tilt = 0, lift = 0;
    switch (pose->motion) {
      case Visual::Motion::Hop: lift = t < seconds ? pose->height * std::sin(kPi * u) : 0; break;
      case Visual::Motion::Fall: tilt = 0.5f * kPi * u; break;
      case Visual::Motion::Tumble:
        tilt = t < seconds ? 3 * kPi * u : 0.5f * kPi;
        lift = t < seconds ? pose->height * std::sin(kPi * u) : 0;
        break;
      case Visual::Motion::None: break;
    }
    if (tilt != 0) {
      Vector3 base = f.centre - f.axis[1] * f.half[1];
      f.axis[1] = Rotate(f.axis[1], f.axis[0], -tilt);
      f.axis[2] = Rotate(f.axis[2], f.axis[0], -tilt);
      f.centre = base + f.axis[1] * f.half[1];
    }
    f.centre += Vector3::up() * lift;
  }
  switch (v.shape) {
    case Visual::Shape::Box:
      if (v.detail == Visual::Detail::Building) {
        AddBuilding(v, f, color, eye_);
      } else if (v.detail == Visual::Detail::Foliage) {
        AddFoliage(v, f, color);
      } else {
        AddBox(solids_, f, color, v.emissive);
      }
      break;
    case Visual::Shape::Flat: AddFlat(flats_, f, color); break;
    case Visual::Shape::Ball:
      // Balls are shots and glows: lit by themselves.
      AddBall(solids_, f.centre, f.half[0], color, true);
      break;
    case Visual::Shape::Burst: AddDroplets(v, f, v.emissive); break;
    case Visual::Shape::Figure: AddFigure(v, f, color); break;
    case Visual::Shape::Car: AddCar(v, f, color); break;
  }
  if (!v.label.empty()) labels_.push_back({v.label, f.centre, std::min(0.9f, f.half[1] * 1.4f + 0.2f)});
}

void SceneMeshes::Build(const WorldView::View& view, float aspect) {
  flats_.clear();
  solids_.clear();
  labels_.clear();
  castersEnd_ = 0;
  seenCars_.clear();
  drawnCount_ = 0;
  eye_ = view.position;
  const Quaternion toCamera = view.rotation.Inverse();
  const float tanY = std::tan(std::clamp(view.fieldOfView, 5.0f, 170.0f) * 0.5f * kDegToRad);
  const float tanX = tanY * aspect;
  const float nearClip = std::max(0.01f, view.nearClip);

  // The ground reaches the horizon whichever way the camera looks.
  Frame ground;
  ground.centre = Vector3(view.position.x, -0.05f, view.position.z);
  ground.axis[0] = Vector3::right();
  ground.axis[1] = Vector3::up();
  ground.axis[2] = Vector3::forward();
  ground.half[0] = ground.half[2] = view.farClip * 1.5f;
  ground.half[1] = 0;
  AddFlat(flats_, ground, this->ground);

  struct Item {
    const Visual* visual;
    float depth;
    Frame frame;
    bool counted;
  };
  std::vector<Item> flats, solids;
  for (const Visual* v : Visual::All()) {
    if (!v->isActiveAndEnabled() || !v->visibleNow() || v->gameObject().destroyRequested()) continue;
    Frame f = FrameOf(*v);
    // Shapes just out of view still cast shadows into it: a margin around the view.
    const float margin = v->shape == Visual::Shape::Flat ? 0.0f : 6.0f;
    const float radius = std::sqrt(f.half[0] * f.half[0] + f.half[1] * f.half[1] + f.half[2] * f.half[2]) +
                         (v->shape == Visual::Shape::Burst ? 2.0f : 0.0f) +
                         (v->CurrentPose() ? v->CurrentPose()->height + f.half[1] : 0.0f);
    const Vector3 c = toCamera * (f.centre - view.position);
    auto inside = [&](float r) {
      if (c.z + r < nearClip || c.z - r > view.farClip) return false;
      const float zc = std::max(c.z, nearClip);
      return std::fabs(c.x) - r <= zc * tanX + r && std::fabs(c.y) - r <= zc * tanY + r;
    };
    if (!inside(radius + margin)) continue;
    // Counted as the software view counts: what lies in the view itself.
    const bool counted = inside(radius);
    if (v->shape == Visual::Shape::Flat || v->shape == Visual::Shape::Burst) flats.push_back({v, c.z, f, counted});
    if (v->shape != Visual::Shape::Flat) solids.push_back({v, c.z, f, counted});
  }
  // Ground shapes lie on one plane: laid in their order, far to near, as paint on paint.
  std::stable_sort(flats.begin(), flats.end(), [](const Item& a, const Item& b) {
    if (a.visual->order != b.visual->order) return a.visual->order < b.visual->order;
    return a.depth > b.depth;
  });
  for (const Item& item : flats) {
    if (item.visual->shape == Visual::Shape::Burst) {
      AddPool(*item.visual, item.frame);
    } else {
      AddVisual(*item.visual, item.frame);
      drawnCount_ += item.counted ? 1 : 0;
    }
  }
  // Near to far, so that the shapes near enough to cast a shadow the sun's map covers come first.
  std::sort(solids.begin(), solids.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
  castersEnd_ = 0;
  for (const Item& item : solids) {
    AddVisual(*item.visual, item.frame);
    if (item.depth < shadowReach) castersEnd_ = solids_.size();
    drawnCount_ += item.counted ? 1 : 0;
  }
  solidsOpaque_ = std::all_of(solids_.begin(), solids_.end(), [](const Vertex& v) { return v.color[3] == 255; });
  // Cars out of sight forget how they moved.
  std::sort(seenCars_.begin(), seenCars_.end());
  std::erase_if(
      motion_, [&](const auto& entry) { return !std::binary_search(seenCars_.begin(), seenCars_.end(), entry.first); });
}
