#pragma once
// A collision volume on an object: trigger or solid, switched by the component's enabled flag.
// Solid volumes on an object with a Rigidbody move with that body; all others stand alone and
// follow their object's transform. Its world-axis bounds are computed from the transform, so
// they are right at once after the object moves, without waiting for a physics step.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Vector3.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Rigidbody;
namespace detail {
class PhysicsWorld;
struct PhysicsProxy;
}  // namespace detail

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // A trigger reports entries and exits but takes no contact response.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  // The world-axis-aligned box that encloses the volume.
  virtual Bounds bounds() const = 0;
  // The point of bounds() nearest to p.
  Vector3 ClosestPointOnBounds(const Vector3& p) const { return bounds().ClosestPoint(p); }
  // Whether a world point lies inside the volume itself (boundary included).
  virtual bool ContainsPoint(const Vector3& p) const = 0;

  // The body the volume moves with, if any (a Rigidbody on the same object).
  Rigidbody* attachedRigidbody() const;
  std::uint64_t colliderId() const { return colliderId_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Shape settings changed: the physics world rebuilds the volume.
  void ShapeChanged();

 private:
  friend class detail::PhysicsWorld;
  bool isTrigger_ = false;
  std::uint64_t colliderId_;
  bool registered_ = false;
  detail::PhysicsProxy* proxy_ = nullptr;  // standalone volumes only
  int ignoreCount_ = 0;                    // pairs this volume is in (Physics::IgnoreCollision)
  int worldSlot_ = -1;                     // in the world's list of registered ones
  int dirtySlot_ = -1;                     // waiting for the next sync
};

}  // namespace engine
