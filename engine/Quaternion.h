/*
 * Builds rotations from an axis and angle, from Euler angles or from two directions, then composes
 * them and turns vectors with them. AngleAxis underlies the Euler builders and the half-turn case
 * of FromToRotation. The arithmetic relies on unit length, which callers of the four-float
 * constructor must supply.
 */
#pragma once
// A rotation as a unit quaternion, with Euler angles in degrees (applied z, x, then y).

#include <cmath>

#include "engine/Vector3.h"

namespace engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  static Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    // The components hold half the angle: 90 degrees about y gives roughly (0, 0.707, 0, 0.707).
    float half = degrees * 0.5f * kDegToRad;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
  }

  static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
  }
  static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }

  Vector3 eulerAngles() const {
    // Inverse of Euler(): yaw about y, pitch about x, roll about z.
    float sinp = 2.0f * (w * x - y * z);
    // Rounding can push sinp just past 1, where asin gives NaN, so pitch is pinned to 90 or -90
    // there.
    float pitch = std::fabs(sinp) >= 1.0f ? std::copysign(90.0f, sinp) : std::asin(sinp) * kRadToDeg;
    float yaw = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
    float roll = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
  }

  // Order matters: a * b turns by b first, then by a.
  constexpr Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }

  constexpr Vector3 operator*(const Vector3& v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }

  // Negating the vector part gives the inverse only at unit length.
  constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }

  // The shortest rotation that turns direction from into direction to.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    if (d < -0.999999f) {
      // Opposite directions: a half turn about any axis square to a.
      Vector3 axis = Vector3::Cross(Vector3::right(), a);
      // When a lies along right, the first cross product vanishes, so up takes its place.
      if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
      return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Adding 1 to the dot product halves the angle: for directions 90 degrees apart, |c| = 1 and w
    // = 1 normalize to 0.707 each. Near d = -1 all four parts approach zero, hence the branch
    // above.
    Quaternion q{c.x, c.y, c.z, 1.0f + d};
    float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / m, q.y / m, q.z / m, q.w / m};
  }
  constexpr bool operator==(const Quaternion& o) const = default;

  static constexpr float kDegToRad = 3.14159265358979f / 180.0f;
  static constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
};

}  // namespace engine
