/*
 * Turns a box's local centre and size into world-space answers, reading the transform on each call
 * so that nothing cached can go stale. The setters count real changes and report them through
 * ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/Transform.h"

namespace engine {

BoxCollider::BoxCollider(const Vector3& size, const Vector3& center, bool trigger) : center_(center), size_(size) {
  if (trigger) SetTrigger(true);
}

void BoxCollider::SetCenter(const Vector3& c) {
  if (c == center_) return;
  center_ = c;
  ++shapeChanges_;
  ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
  if (s == size_) return;
  size_ = s;
  ++shapeChanges_;
  ShapeChanged();
}

Vector3 BoxCollider::worldHalfExtents() const {
  Vector3 s = transform().lossyScale();
  // The absolute value keeps extents positive under a mirroring scale: size 2 at scale -3 gives 3.
  return {std::fabs(size_.x * s.x) * 0.5f, std::fabs(size_.y * s.y) * 0.5f, std::fabs(size_.z * s.z) * 0.5f};
}

Vector3 BoxCollider::worldCenter() const {
  const Transform& t = transform();
  return t.position() + t.rotation() * Vector3::Scale(center_, t.lossyScale());
}

Bounds BoxCollider::bounds() const {
  const Transform& t = transform();
  const Quaternion r = t.rotation();
  const Vector3 h = worldHalfExtents();
  // The box's own axes in world space; each contributes its projection to the world extents.
  const Vector3 ax = r * Vector3::right(), ay = r * Vector3::up(), az = r * Vector3::forward();
  // With half extents (2, 1, 1) turned 45 degrees about y, x becomes 0.707 * 2 + 0.707 * 1, about
  // 2.12.
  Vector3 e{std::fabs(ax.x) * h.x + std::fabs(ay.x) * h.y + std::fabs(az.x) * h.z,
            std::fabs(ax.y) * h.x + std::fabs(ay.y) * h.y + std::fabs(az.y) * h.z,
            std::fabs(ax.z) * h.x + std::fabs(ay.z) * h.y + std::fabs(az.z) * h.z};
  Bounds b;
  b.center = worldCenter();
  b.extents = e;
  return b;
}

bool BoxCollider::ContainsPoint(const Vector3& p) const {
  const Quaternion r = transform().rotation();
  // Undoing the rotation about the centre lines the box up with the axes, leaving three plain
  // comparisons.
  const Vector3 local = r.Inverse() * (p - worldCenter());
  const Vector3 h = worldHalfExtents();
  // Keeps points on the surface inside despite rounding.
  constexpr float eps = 1e-5f;
  return std::fabs(local.x) <= h.x + eps && std::fabs(local.y) <= h.y + eps && std::fabs(local.z) <= h.z + eps;
}

}  // namespace engine
