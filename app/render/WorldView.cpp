#include "app/render/WorldView.h"

#include <algorithm>
#include <cmath>

#include "app/render/Painter.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Visual.h"

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using engine::Visual;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegToRad = kPi / 180.0f;

// Corner i of a box has the x, y and z signs of its bits 0, 1 and 2.
constexpr int kFaces[6][4] = {
    {1, 3, 7, 5}, {0, 4, 6, 2},  // +x, -x
    {2, 6, 7, 3}, {0, 1, 5, 4},  // +y, -y
    {4, 5, 7, 6}, {0, 2, 3, 1},  // +z, -z
};

const Vector3 kLight = Vector3(0.35f, 0.85f, -0.4f).normalized();

Color Shade(Color c, float light) { return {c.r * light, c.g * light, c.b * light, c.a}; }

float Lit(const Vector3& normal) { return 0.58f + 0.42f * std::max(0.0f, Vector3::Dot(normal, kLight)); }

Vector3 Rotate(const Vector3& v, const Vector3& axis, float radians) {
  return Quaternion::AngleAxis(radians / kDegToRad, axis) * v;
}

// A small deterministic spread per object, so bursts do not all look alike.
float Jitter(std::uint64_t id, int k) {
  std::uint64_t h = id * 0x9e3779b97f4a7c15ull + static_cast<std::uint64_t>(k) * 0xbf58476d1ce4e5b9ull;
  h ^= h >> 31;
  return static_cast<float>(h % 1000) / 1000.0f;
}

}  // namespace

WorldView::Frame WorldView::FrameOf(const Visual& visual) {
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

void WorldView::Prepare(const View& view, int width, int height) {
  view_ = view;
  toCamera_ = view.rotation.Inverse();
  width_ = width;
  height_ = height;
  cx_ = static_cast<float>(width) * 0.5f;
  cy_ = static_cast<float>(height) * 0.5f;
  float fov = std::clamp(view.fieldOfView, 5.0f, 170.0f);
  focal_ = cy_ / std::tan(fov * 0.5f * kDegToRad);
  view_.nearClip = std::max(0.01f, view.nearClip);
}

Vector3 WorldView::ToCamera(const Vector3& world) const { return toCamera_ * (world - view_.position); }

bool WorldView::Project(const Vector3* points, int count, std::vector<SDL_FPoint>& out) const {
  out.clear();
  const float near = view_.nearClip;
  bool allFront = true;
  for (int i = 0; i < count; ++i) allFront = allFront && points[i].z >= near;
  auto put = [&](const Vector3& p) { out.push_back({cx_ + focal_ * p.x / p.z, cy_ - focal_ * p.y / p.z}); };
  if (allFront) {
    for (int i = 0; i < count; ++i) put(points[i]);
    return count >= 3;
  }
  // Clipped at the near plane (Sutherland-Hodgman with one plane).
  for (int i = 0; i < count; ++i) {
    const Vector3& a = points[i];
    const Vector3& b = points[(i + 1) % count];
    const bool aIn = a.z >= near, bIn = b.z >= near;
    if (aIn) put(a);
    if (aIn != bIn) {
      float t = (near - a.z) / (b.z - a.z);
      put(a + (b - a) * t);
    }
  }
  return out.size() >= 3;
}

void WorldView::FillWorldPolygon(Painter& painter, const Vector3* world, int count, Color color) {
  Vector3 cam[16];
  count = std::min(count, 16);
  for (int i = 0; i < count; ++i) cam[i] = ToCamera(world[i]);
  if (Project(cam, count, scratch_)) painter.FillPolygon(scratch_.data(), static_cast<int>(scratch_.size()), color);
}

void WorldView::DrawBackdrop(Painter& painter) {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  Vector3 ahead = view_.rotation * Vector3::forward();
  ahead.y = 0;
  float horizon = -1;  // above the screen: only ground
  if (ahead.sqrMagnitude() > 1e-6f) {
    Vector3 d = toCamera_ * ahead.normalized();
    if (d.z > 1e-4f) horizon = cy_ - focal_ * d.y / d.z;
  } else if ((view_.rotation * Vector3::forward()).y > 0) {
    horizon = h + 1;  // looking straight up: only sky
  }
  horizon = std::clamp(horizon, 0.0f, h);
  if (horizon > 0) painter.FillGradient({0, 0, w, horizon}, skyTop, skyHorizon);
  if (horizon < h) painter.FillRect({0, horizon, w, h - horizon}, ground);
}

void WorldView::DrawBox(Painter& painter, const Frame& f, Color color) {
  Vector3 cam[8];
  const Vector3 c = ToCamera(f.centre);
  Vector3 ax[3];
  for (int i = 0; i < 3; ++i) ax[i] = toCamera_ * (f.axis[i] * f.half[i]);
  for (int i = 0; i < 8; ++i) {
    cam[i] = c + ax[0] * ((i & 1) ? 1.0f : -1.0f) + ax[1] * ((i & 2) ? 1.0f : -1.0f) + ax[2] * ((i & 4) ? 1.0f : -1.0f);
  }
  for (int face = 0; face < 6; ++face) {
    const int axis = face / 2;
    const float sign = (face % 2 == 0) ? 1.0f : -1.0f;
    // Faces turned away from the camera (at the origin of camera space) are hidden.
    Vector3 centre = c + ax[axis] * sign;
    Vector3 normalCam = toCamera_ * (f.axis[axis] * sign);
    if (f.half[axis] > 0 && Vector3::Dot(normalCam, centre) >= 0) continue;
    Vector3 quad[4] = {cam[kFaces[face][0]], cam[kFaces[face][1]], cam[kFaces[face][2]], cam[kFaces[face][3]]};
    if (Project(quad, 4, scratch_)) {
      painter.FillPolygon(scratch_.data(), static_cast<int>(scratch_.size()), Shade(color, Lit(f.axis[axis] * sign)));
    }
  }
}

void WorldView::DrawFlat(Painter& painter, const Frame& f, Color color) {
  const Vector3 x = f.axis[0] * f.half[0], z = f.axis[2] * f.half[2];
  Vector3 quad[4] = {f.centre - x - z, f.centre + x - z, f.centre + x + z, f.centre - x + z};
  FillWorldPolygon(painter, quad, 4, color);
}

void WorldView::DrawBall(Painter& painter, const Vector3& centre, float radius, Color color) {
  Vector3 c = ToCamera(centre);
  if (c.z < view_.nearClip) return;
  float r = std::max(1.0f, focal_ * radius / c.z);
  painter.FillCircle({cx_ + focal_ * c.x / c.z, cy_ - focal_ * c.y / c.z}, r, color);
}

void WorldView::DrawPool(Painter& painter, const Item& item) {
  const Visual& v = *item.visual;
  const Frame& f = item.frame;
  const float u = std::min(1.0f, std::max(0.0f, v.shownFor()) / std::max(0.05f, v.seconds));
  const float pool = f.half[2] * std::min(1.0f, u * 1.5f);
  if (pool <= 0.01f) return;
  const std::uint64_t id = v.gameObject().id();
  Vector3 ring[12];
  for (int k = 0; k < 12; ++k) {
    float a = static_cast<float>(k) * 2 * kPi / 12;
    float r = pool * (0.8f + 0.35f * Jitter(id, k));
    ring[k] = Vector3(f.centre.x + std::cos(a) * r, v.groundHeight + 0.02f, f.centre.z + std::sin(a) * r);
  }
  FillWorldPolygon(painter, ring, 12, Shade(v.color, 0.7f));
}

void WorldView::DrawDroplets(Painter& painter, const Item& item) {
  const Visual& v = *item.visual;
  const Frame& f = item.frame;
  const float seconds = std::max(0.05f, v.seconds);
  const float t = std::max(0.0f, v.shownFor());
  const float u = std::min(1.0f, t / seconds);
  if (u >= 1.0f) return;
  const float drop = std::max(0.02f, f.half[0]);
  const std::uint64_t id = v.gameObject().id();
  // Thrown along the burst's up axis, falling back to the ground under gravity.
  const Vector3 up = f.axis[1], side = f.axis[0], front = f.axis[2];
  for (int k = 0; k < 9; ++k) {
    float a = (static_cast<float>(k) + Jitter(id, k)) * 2 * kPi / 9;
    float elevation = 0.5f + 0.6f * Jitter(id, k + 9);
    Vector3 dir = up * std::cos(elevation) + (side * std::cos(a) + front * std::sin(a)) * std::sin(elevation);
    float speed = 2.5f + 2.0f * Jitter(id, k + 18);
    Vector3 p = f.centre + dir * (speed * t) + Vector3::up() * (-4.9f * t * t);
    if (p.y < v.groundHeight) continue;
    DrawBall(painter, p, drop * (1.0f - 0.5f * u), v.color);
  }
}

void WorldView::DrawItem(Painter& painter, const Item& item) {
  const Visual& v = *item.visual;
  Frame f = item.frame;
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
      // Tips backwards about its side axis, pivoting at its base.
      Vector3 base = f.centre - f.axis[1] * f.half[1];
      f.axis[1] = Rotate(f.axis[1], f.axis[0], -tilt);
      f.axis[2] = Rotate(f.axis[2], f.axis[0], -tilt);
      f.centre = base + f.axis[1] * f.half[1];
    }
    f.centre += Vector3::up() * lift;
  }
  switch (v.shape) {
    case Visual::Shape::Box: DrawBox(painter, f, color); break;
    case Visual::Shape::Flat: DrawFlat(painter, f, color); break;
    case Visual::Shape::Ball: DrawBall(painter, f.centre, f.half[0], color); break;
    case Visual::Shape::Burst:
      if (item.pool) {
        DrawPool(painter, item);
      } else {
        DrawDroplets(painter, item);
      }
      break;
    case Visual::Shape::Figure: {
      const float height = f.half[1] * 2;
      Frame body = f;
      body.half[1] = height * 0.38f;
      body.centre = f.centre + f.axis[1] * (-f.half[1] + body.half[1]);
      Frame head = f;
      head.half[1] = height * 0.12f;
      head.half[0] = std::min(f.half[0] * 0.8f, head.half[1]);
      head.half[2] = std::min(f.half[2] * 0.9f, head.half[1]);
      head.centre = f.centre + f.axis[1] * (f.half[1] - head.half[1]);
      DrawBox(painter, body, color);
      DrawBox(painter, head, v.accent);
      break;
    }
    case Visual::Shape::Car: {
      Frame body = f;
      body.half[1] = f.half[1] * 0.55f;
      body.centre = f.centre + f.axis[1] * (-f.half[1] + body.half[1]);
      // A cabin over the middle, a little back from the bonnet.
      Frame cabin = f;
      cabin.half[0] = f.half[0] * 0.8f;
      cabin.half[1] = f.half[1] * 0.45f;
      cabin.half[2] = f.half[2] * 0.42f;
      cabin.centre = f.centre + f.axis[1] * (f.half[1] - cabin.half[1]) - f.axis[2] * (f.half[2] * 0.12f);
      DrawBox(painter, body, color);
      DrawBox(painter, cabin, v.accent);
      break;
    }
  }
  if (!v.label.empty() && !item.pool) {
    // On the shape's middle, as a sign's or a crate's lettering; nearer shapes cover it.
    DrawLabel(painter, {v.label, f.centre, Color::white(), item.depth, std::min(0.9f, f.half[1] * 1.4f + 0.2f)});
  }
}

void WorldView::DrawLabel(Painter& painter, const Label& label) {
  Vector3 c = ToCamera(label.at);
  if (c.z < view_.nearClip || c.z > view_.farClip) return;
  int px = static_cast<int>(std::clamp(focal_ * label.worldSize / c.z, 0.0f, 30.0f));
  if (px < 9) return;
  float sx = cx_ + focal_ * c.x / c.z, sy = cy_ - focal_ * c.y / c.z;
  SDL_FRect box{sx - 400, sy - static_cast<float>(px), 800, static_cast<float>(px) * 2};
  painter.Text(label.text, px, {box.x + 1, box.y + 1, box.w, box.h}, engine::TextAnchor::MiddleCenter, false,
               Color(0, 0, 0, 0.6f * label.color.a));
  painter.Text(label.text, px, box, engine::TextAnchor::MiddleCenter, false, label.color);
}

void WorldView::Draw(Painter& painter, const View& view) {
  Prepare(view, painter.width(), painter.height());
  flats_.clear();
  solids_.clear();
  DrawBackdrop(painter);

  const float tanX = cx_ / focal_, tanY = cy_ / focal_;
  for (const Visual* v : Visual::All()) {
    if (!v->isActiveAndEnabled() || !v->visibleNow() || v->gameObject().destroyRequested()) continue;
    Frame f = FrameOf(*v);
    const float radius = std::sqrt(f.half[0] * f.half[0] + f.half[1] * f.half[1] + f.half[2] * f.half[2]) +
                         (v->shape == Visual::Shape::Burst ? 2.0f : 0.0f) +
                         (v->CurrentPose() ? v->CurrentPose()->height + f.half[1] : 0.0f);
    Vector3 c = ToCamera(f.centre);
    // Outside the view's pyramid (with the shape's bounding sphere), or too far: not drawn.
    if (c.z + radius < view_.nearClip || c.z - radius > view_.farClip) continue;
    const float zc = std::max(c.z, view_.nearClip);
    if (std::fabs(c.x) - radius > zc * tanX + radius || std::fabs(c.y) - radius > zc * tanY + radius) continue;
    Item item{v, c.z, f};
    if (v->shape == Visual::Shape::Burst) {
      Item pool = item;
      pool.pool = true;
      flats_.push_back(pool);
      solids_.push_back(item);
    } else {
      (v->shape == Visual::Shape::Flat ? flats_ : solids_).push_back(item);
    }
  }
  std::stable_sort(flats_.begin(), flats_.end(), [](const Item& a, const Item& b) {
    if (a.visual->order != b.visual->order) return a.visual->order < b.visual->order;
    return a.depth > b.depth;
  });
  std::sort(solids_.begin(), solids_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  for (const Item& item : flats_) DrawItem(painter, item);
  for (const Item& item : solids_) DrawItem(painter, item);
  drawnCount_ = static_cast<int>(solids_.size());
  for (const Item& item : flats_) drawnCount_ += item.pool ? 0 : 1;
  painter.Flush();
}
