#pragma once
// A box-shaped collision volume: centre and size in the object's local space, scaled and turned
// with its transform.

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vector3& size, const Vector3& center = Vector3::zero(), bool trigger = false);

  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& c);
  Vector3 size() const { return size_; }
  void SetSize(const Vector3& s);

  Bounds bounds() const override;
  bool ContainsPoint(const Vector3& p) const override;
  // Half extents in world units along the box's own axes (scale applied).
  Vector3 worldHalfExtents() const;
  Vector3 worldCenter() const;

  // Counts every change of any box's centre or size, so code that mirrors boxes can tell
  // cheaply whether any changed since it last looked.
  static std::uint64_t shapeChangeCount() { return shapeChanges_; }

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
  static inline std::uint64_t shapeChanges_ = 0;
};

}  // namespace engine
