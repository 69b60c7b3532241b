/*
 * Looks up a hit's body and transform through its collider on each call; both are null without
 * one.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? &collider->gameObject().transform() : nullptr; }

}  // namespace engine
