#pragma once
// The physics scene: ray casts, ignored pairs and layer pairs, gravity. Steps run after each
// round of fixed updates; contact and trigger notifications gathered during a step are
// delivered after it, to the enabled components of both objects.
//
// Which pairs are tested: at least one side must be a simulated body (not kinematic, not
// frozen on every axis); their layers must collide; the pair must not be ignored.

#include <cstdint>

#include "engine/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

class Physics {
 public:
  static constexpr std::int32_t AllLayers = -1;

  // The first volume along the ray within maxDistance whose layer is in layerMask. Volumes
  // the ray starts inside are not reported. Triggers are hit while queriesHitTriggers is on.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::int32_t layerMask = AllLayers);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::int32_t layerMask = AllLayers);

  // The two volumes no longer touch (or touch again).
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);
  // Volumes on these two layers no longer touch (or touch again).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);

  // Brings the simulation up to date with moved transforms now (queries do this themselves).
  static void SyncTransforms();
  // Number of volumes and bodies in the simulation (for tests and measurements).
  static int SimulatedObjectCount();
};

}  // namespace engine
