/*
 * Forwards the public physics calls to the one PhysicsWorld and keeps no state of its own.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using detail::PhysicsWorld;

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::int32_t layerMask) {
  return PhysicsWorld::Get().Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::int32_t layerMask) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  // A volume paired with itself would raise its own ignore count twice for one key.
  if (&a == &b) return;
  PhysicsWorld::Get().SetIgnore(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
  // Looked up by id in either order, since the world sorts the two ids into one key.
  return PhysicsWorld::Get().IsIgnored(a.colliderId(), b.colliderId());
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  PhysicsWorld::Get().SetLayerIgnore(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  // The world answers whether layers collide, hence the negation.
  return !PhysicsWorld::Get().LayersCollide(layerA, layerB);
}

Vector3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
// May be called before any volume exists: the world keeps the value for when Bullet is made, and a
// reset restores the default.
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool on) { PhysicsWorld::Get().queriesHitTriggers = on; }
void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }
int Physics::SimulatedObjectCount() { return PhysicsWorld::Get().ObjectCount(); }

}  // namespace engine
