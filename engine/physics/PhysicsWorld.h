#pragma once
// The physics scene behind engine::Physics, on Bullet: one Bullet object per body (its solid
// volumes as one compound shape) and per standalone volume. Only engine sources include this
// header; Bullet's include path is private to the engine library.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/Event.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "engine/Weak.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

struct PhysicsProxy {
  std::uint64_t id = 0;  // the body's or the standalone volume's id; stable over rebuilds
  GameObject* owner = nullptr;
  Rigidbody* body = nullptr;                              // body proxy
  Collider* collider = nullptr;                           // standalone proxy
  std::vector<Collider*> parts;                           // body proxy: its solid volumes, in compound child order
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // [0] is the object's shape
  std::unique_ptr<btCollisionObject> object;
  bool dynamic = false;
  bool trigger = false;
  bool hasIgnores = false;
  bool shapeless = false;  // a body with no solid volume: it moves but touches nothing
  int layer = 0;           // the owner's layer as last seen by a sync
  std::size_t index = 0;   // in the world's proxy list
  Vector3 lastPosition;
  Quaternion lastRotation;
  Vector3 lastScale;
  std::uint32_t lastVersion = ~0u;  // of the owner's transform when last placed
  // Sleeping (static, kinematic) proxies keep a padded box in the broadphase, refreshed only
  // when they leave it, so slow walkers do not re-pair every step.
  Vector3 fatAnchor;
  Quaternion fatRotation;
  bool fatValid = false;
  // Bullet's transform lags the pose (within the padded box) until a pair needs it.
  bool poseStale = false;

  // The volume of this proxy that a Bullet child index names.
  Collider* Part(int childIndex) const;
};

class PhysicsWorld {
 public:
  static PhysicsWorld& Get();
  static std::uint64_t NextId();

  // Changes are gathered and carried out at the next sync, so an object shown and hidden again
  // within a frame (a placement that clips) never reaches Bullet, and one that is shown and then
  // moved enters Bullet once, where it ends up.
  void ColliderChanged(Collider& collider);
  void BodyChanged(Rigidbody& body);
  void ColliderDestroyed(Collider& collider);
  void BodyDestroyed(Rigidbody& body);

  void Sync();
  void Step(float dt);
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               std::int32_t layerMask);

  void SetIgnore(Collider& a, Collider& b, bool ignore);
  bool IsIgnored(std::uint64_t a, std::uint64_t b) const;
  bool LayersCollide(int a, int b) const;
  void SetLayerIgnore(int a, int b, bool ignore);
  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);
  bool queriesHitTriggers = true;

  btRigidBody* BulletBody(const Rigidbody& body) const;
  int ObjectCount() {
    if (bt_) ProcessDirty();
    return static_cast<int>(proxies_.size());
  }
  // Whether Bullet should test this pair at all.
  bool PairWanted(const PhysicsProxy& a, const PhysicsProxy& b) const;

 private:
  PhysicsWorld();
  void EnsureBullet();
  void TearDown();
  void MarkDirty(Collider& c);
  void MarkDirty(Rigidbody& b);
  void ProcessDirty();
  void RebuildStandalone(Collider& c);
  void RemoveStandalone(Collider& c);
  void RebuildBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void AddProxy(std::unique_ptr<PhysicsProxy> proxy);
  void RemoveProxy(PhysicsProxy* proxy);
  void PlaceProxy(PhysicsProxy& p, bool force);
  void PlaceProxy(PhysicsProxy& p, bool force, Vector3 pos, const Quaternion& rot, const Vector3& scale);
  void ApplyForces(PhysicsProxy& p);
  void WriteBack(PhysicsProxy& p);
  void GatherEvents();
  static bool ProxyHasIgnores(const PhysicsProxy& p);
  template <class T>
  static void Track(std::vector<T*>& list, T& item, bool listed);
  void DeliverEvents();

  struct Bullet;
  std::unique_ptr<Bullet> bt_;
  std::vector<std::unique_ptr<PhysicsProxy>> proxies_;
  std::unordered_map<std::uint64_t, PhysicsProxy*> byId_;
  // Registered volumes and bodies, in no particular order: each knows its slot (worldSlot_),
  // so switching one on or off costs the same however many there are.
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> dirtyColliders_;  // slots emptied when a pending volume is destroyed
  std::vector<Rigidbody*> dirtyBodies_;
  std::unordered_set<std::uint64_t> ignoredPairs_;  // key from two volume ids
  std::uint32_t layerIgnore_[32] = {};
  Vector3 gravity_{0, -9.81f, 0};
  std::uint64_t syncedTransformChanges_ = ~0ull;
  Connection stepHook_;
  bool stepHooked_ = false;
  Connection resetHook_;

  struct PairState {
    std::uint64_t a = 0, b = 0;
    bool trigger = false;
  };
  std::unordered_map<std::uint64_t, PairState> pairs_;  // touching after the last step

  enum class EventKind { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerExit };
  struct PendingEvent {
    EventKind kind;
    Weak<GameObject> receiver;
    Weak<Collider> other;
    Weak<Rigidbody> otherBody;
    Weak<GameObject> otherObject;
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
  };
  std::vector<PendingEvent> events_;
};

}  // namespace engine::detail
