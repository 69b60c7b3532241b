/*
 * Reports a volume's life to the physics world: switching and shape changes queue a rebuild,
 * destruction removes it at once.
 */
#include "engine/physics/Collider.h"

#include "engine/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() : colliderId_(detail::PhysicsWorld::NextId()) {}

Collider::~Collider() = default;

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  // A volume that is off stays silent; the rebuild after OnEnable reads its current values.
  if (registered_) detail::PhysicsWorld::Get().ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponent<Rigidbody>(); }

void Collider::OnEnable() {
  registered_ = true;
  detail::PhysicsWorld::Get().ColliderChanged(*this);
}

void Collider::OnDisable() {
  // A world teardown clears this flag, so a later disable does not start Bullet again.
  if (!registered_) return;
  registered_ = false;
  detail::PhysicsWorld::Get().ColliderChanged(*this);
}

void Collider::OnDestroy() { detail::PhysicsWorld::Get().ColliderDestroyed(*this); }

}  // namespace engine
