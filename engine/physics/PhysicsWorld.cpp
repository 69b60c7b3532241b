/*
 * Runs the physics scene on Bullet. Changes to volumes and bodies only mark them dirty;
 * ProcessDirty later replaces their proxies, so many changes cost one rebuild. Sync carries moved
 * transforms into Bullet, and a step then applies forces, simulates, writes poses back, compares
 * the touching pairs with those of the step before and delivers the differences as events. Ray
 * casts sync first and test the boxes themselves. Proxies and components point at each other with
 * raw pointers, so destruction and reset must clear both ends.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {
namespace {

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

std::uint64_t PairKey(std::uint64_t a, std::uint64_t b) {
  // Sorting makes the key independent of argument order: (7, 3) and (3, 7) both put 3 in the upper
  // half and 7 in the lower. Keys stay distinct while ids fit in 32 bits.
  if (a > b) std::swap(a, b);
  return (a << 32) ^ (b & 0xffffffffull);
}

// A layer outside 0 to 31 counts as layer 0, which keeps the shifts and the index into
// layerIgnore_ in range: 40 becomes 0.
int LayerBit(int layer) { return (layer < 0 || layer > 31) ? 0 : layer; }

// Box shapes need positive half sizes even when a negative scale mirrors the object.
Vector3 AbsScale(const Vector3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Contact points farther apart than this are Bullet's look-ahead, not a touch.
constexpr float kTouchDistance = 0.005f;
// How far a sleeping proxy may move before its broadphase box is refreshed.
constexpr float kFatMargin = 2.0f;

// Both kinds of rebuild store the proxy as the object's user pointer, which is how filters,
// manifolds and ray tests find their way back from Bullet.
PhysicsProxy* ProxyOf(const btCollisionObject* o) {
  return o ? static_cast<PhysicsProxy*>(o->getUserPointer()) : nullptr;
}

// Every object joins Bullet's broadphase in kObjectGroup; bodies the simulation moves are in
// kMovingGroup as well. Two objects that neither moves never make a pair (PairWanted), and the
// broadphase offers many such pairs at once after a pool was placed (its boxes are padded by
// kFatMargin): the groups on Bullet's own proxies turn those down before the objects behind
// them are looked at. No query of the world filters by group.
constexpr int kObjectGroup = 1;
constexpr int kMovingGroup = 2;

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& w) : world_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // Two still objects give 1 | 1, which lacks the moving bit, and are refused; a moving one in
    // groups 3 against a still one in group 1 passes.
    if (((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & kMovingGroup) == 0) return false;
    auto* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    auto* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    return a && b && world_.PairWanted(*a, *b);
  }

 private:
  const PhysicsWorld& world_;
};

// Before Bullet tests pairs, the sleeping members of the pairs get their exact transforms;
// the others may keep a lagging one, since only the padded broadphase box is read for them.
class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* d) override {
    btBroadphasePairArray& array = pairs->getOverlappingPairArray();
    // Must come before the base call, whose exact tests read the world transforms that PlaceProxy
    // may have left behind.
    for (int i = 0; i < array.size(); ++i) {
      Refresh(array[i].m_pProxy0);
      Refresh(array[i].m_pProxy1);
    }
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, d);
  }

  static void Refresh(btBroadphaseProxy* proxy) {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    PhysicsProxy* p = ProxyOf(o);
    if (!p || !p->poseStale) return;
    // PlaceProxy recorded this pose when it skipped Bullet; the broadphase box needs no change
    // because its padding still covers it.
    o->setWorldTransform(btTransform(ToBt(p->lastRotation), ToBt(p->lastPosition)));
    p->poseStale = false;
  }
};

// Bullet lays out and writes its contact and pair-algorithm pools in full when the world is
// made: 4096 of each by default, about 4.4 MB resident from the first frame whatever the road
// holds. Past these smaller pools Bullet takes further ones from the heap, one at a time.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

// Bullet's parts in the order they depend on each other. The world is declared last because it
// points at the others, so it is destroyed first.
struct PhysicsWorld::Bullet {
  explicit Bullet(const PhysicsWorld& w) : config(PoolSizes()), filter(w) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Moved volumes are paired once per step, tree against tree, rather than one query each.
    broadphase.m_deferedcollide = true;
    // Sleeping (static, kinematic) objects get their bounds updated when they are moved.
    world.setForceUpdateAllAabbs(false);
  }
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

// Maps Bullet's child index to a volume; parts and child shapes are added in the same order. An
// index out of range, such as -1, gives the first part, and a body without volumes gives null.
Collider* PhysicsProxy::Part(int childIndex) const {
  if (collider) return collider;
  if (parts.empty()) return nullptr;
  if (childIndex < 0 || childIndex >= static_cast<int>(parts.size())) return parts.front();
  return parts[static_cast<std::size_t>(childIndex)];
}

PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld world;
  return world;
}

// Numbers start at 1 and go on across resets, so an id is not handed out again to a later volume.
std::uint64_t PhysicsWorld::NextId() {
  static std::uint64_t next = 1;
  return next++;
}

PhysicsWorld::PhysicsWorld() {
  // Connected once for the life of the world, unlike the step hook, which a teardown drops and
  // EnsureBullet connects again.
  resetHook_ = Engine::OnReset().Connect([this] { TearDown(); });
}

// Called whenever a volume or body reports a change. Until the first such call there is no Bullet
// world, and Step, Sync and Raycast return at once. After a teardown the next change builds
// everything again with the gravity then set.
void PhysicsWorld::EnsureBullet() {
  if (!bt_) {
    bt_ = std::make_unique<Bullet>(*this);
    bt_->world.setGravity(ToBt(gravity_));
  }
  if (!stepHooked_) {
    stepHook_ = Engine::OnFixedStep().Connect([this] { Step(Time::fixedDeltaTime()); });
    stepHooked_ = true;
  }
}

// Returns the world to its starting state on an engine reset. Components may outlive it, so each
// link and slot they hold is cleared while the lists still name them; only then are the lists,
// Bullet and the proxies dropped.
void PhysicsWorld::TearDown() {
  // Volumes switched off since the last sync still own a proxy; every proxy lets go of its owner.
  for (auto& p : proxies_) {
    if (p->collider) p->collider->proxy_ = nullptr;
    if (p->body) p->body->proxy_ = nullptr;
  }
  for (Collider* c : colliders_) {
    c->worldSlot_ = -1;
    c->registered_ = false;
    c->proxy_ = nullptr;
    c->ignoreCount_ = 0;
  }
  for (Rigidbody* b : bodies_) {
    b->worldSlot_ = -1;
    b->registered_ = false;
    b->proxy_ = nullptr;
  }
  for (Collider* c : dirtyColliders_) {
    // Entries are null where a volume was destroyed while waiting.
    if (c) c->dirtySlot_ = -1;
  }
  for (Rigidbody* b : dirtyBodies_) {
    if (b) b->dirtySlot_ = -1;
  }
  dirtyColliders_.clear();
  dirtyBodies_.clear();
  colliders_.clear();
  bodies_.clear();
  bt_.reset();  // the world lets go of its objects before they are deleted
  proxies_.clear();
  byId_.clear();
  ignoredPairs_.clear();
  pairs_.clear();
  events_.clear();
  std::fill(std::begin(layerIgnore_), std::end(layerIgnore_), 0u);
  // Settings go back to their defaults too, so that one run's gravity, layer rules and query
  // switch do not carry into the next.
  gravity_ = {0, -9.81f, 0};
  queriesHitTriggers = true;
  // All ones is a count the transforms do not reach in practice, so the next Sync cannot take its
  // early return.
  syncedTransformChanges_ = ~0ull;
  stepHook_.Disconnect();
  stepHooked_ = false;
}

// Reads row a alone, which is enough because SetLayerIgnore writes both rows.
bool PhysicsWorld::LayersCollide(int a, int b) const { return (layerIgnore_[LayerBit(a)] & (1u << LayerBit(b))) == 0; }

void PhysicsWorld::SetLayerIgnore(int a, int b, bool ignore) {
  a = LayerBit(a);
  b = LayerBit(b);
  if (ignore) {
    // For layers 3 and 5 this sets bit 5 in row 3 and bit 3 in row 5.
    layerIgnore_[a] |= 1u << b;
    layerIgnore_[b] |= 1u << a;
  } else {
    layerIgnore_[a] &= ~(1u << b);
    layerIgnore_[b] &= ~(1u << a);
  }
}

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  if (bt_) bt_->world.setGravity(ToBt(g));
}

bool PhysicsWorld::IsIgnored(std::uint64_t a, std::uint64_t b) const { return ignoredPairs_.count(PairKey(a, b)) != 0; }

// Decides whether two proxies may touch at all, cheapest checks first. Bullet asks through
// PairFilter when it is about to form a pair, not on each step.
bool PhysicsWorld::PairWanted(const PhysicsProxy& a, const PhysicsProxy& b) const {
  if (a.shapeless || b.shapeless) return false;
  if (!a.dynamic && !b.dynamic) return false;
  // Volumes of one object do not touch each other, such as a trigger beside the body it shares the
  // object with.
  if (a.owner == b.owner) return false;
  if (!LayersCollide(a.layer, b.layer)) return false;
  // Ignoring a pair raises the count of both its volumes, so the search is needed only when both
  // sides carry the flag.
  if (a.hasIgnores && b.hasIgnores) {
    auto volumes = [](const PhysicsProxy& p) { return p.collider ? std::vector<Collider*>{p.collider} : p.parts; };
    for (Collider* ca : volumes(a)) {
      for (Collider* cb : volumes(b)) {
        // The answer covers the whole proxy pair: one ignored pair of volumes turns down two
        // bodies with all their parts.
        if (IsIgnored(ca->colliderId_, cb->colliderId_)) return false;
      }
    }
  }
  return true;
}

// ---- structure

void PhysicsWorld::AddProxy(std::unique_ptr<PhysicsProxy> proxy) {
  // The index lets RemoveProxy find the entry without a search.
  proxy->index = proxies_.size();
  byId_[proxy->id] = proxy.get();
  proxies_.push_back(std::move(proxy));
}

// Takes the object out of Bullet and then destroys the proxy with its shapes. Callers clear the
// owner's proxy_ pointer first, since the proxy is gone on return.
void PhysicsWorld::RemoveProxy(PhysicsProxy* proxy) {
  if (!proxy) return;
  if (bt_ && proxy->object) {
    if (auto* rb = btRigidBody::upcast(proxy->object.get())) {
      bt_->world.removeRigidBody(rb);
    } else {
      bt_->world.removeCollisionObject(proxy->object.get());
    }
  }
  byId_.erase(proxy->id);
  std::size_t at = proxy->index;
  // The last entry fills the gap: removing index 1 of 4 moves the entry at 3 to 1, and its index
  // must follow.
  if (at + 1 != proxies_.size()) {
    std::swap(proxies_[at], proxies_.back());
    proxies_[at]->index = at;
  }
  proxies_.pop_back();
}

bool PhysicsWorld::ProxyHasIgnores(const PhysicsProxy& p) {
  if (p.collider) return p.collider->ignoreCount_ > 0;
  return std::any_of(p.parts.begin(), p.parts.end(), [](Collider* c) { return c->ignoreCount_ > 0; });
}

void PhysicsWorld::RemoveStandalone(Collider& c) {
  if (!c.proxy_) return;
  PhysicsProxy* p = c.proxy_;
  c.proxy_ = nullptr;
  RemoveProxy(p);
}

// Replaces a volume's own proxy with one built from its current settings. Bullet must exist
// already. Volumes that are not boxes end up without a proxy.
void PhysicsWorld::RebuildStandalone(Collider& c) {
  RemoveStandalone(c);
  auto* box = dynamic_cast<BoxCollider*>(&c);
  if (!box) return;
  auto p = std::make_unique<PhysicsProxy>();
  // The id belongs to the component, so a volume rebuilt while touching keeps its pair key and
  // does not report a new entry.
  p->id = c.colliderId_;
  p->owner = &c.gameObject();
  p->collider = &c;
  p->trigger = c.isTrigger();
  p->layer = p->owner->layer();
  p->hasIgnores = ProxyHasIgnores(*p);
  Transform& t = c.transform();
  p->lastScale = t.lossyScale();
  // Bullet takes half sizes. The box's centre is not part of the shape; PlaceProxy adds it to the
  // position.
  p->shapes.push_back(std::make_unique<btBoxShape>(ToBt(box->size() * 0.5f)));
  p->shapes[0]->setLocalScaling(ToBt(AbsScale(p->lastScale)));
  p->object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *p->object;
  o.setCollisionShape(p->shapes[0].get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (p->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setUserPointer(p.get());
  PhysicsProxy* raw = p.get();
  AddProxy(std::move(p));
  c.proxy_ = raw;
  // Not yet in the broadphase, so this sets only the transform, which Bullet needs to work out the
  // first box on adding.
  PlaceProxy(*raw, true);
  bt_->world.addCollisionObject(&o, kObjectGroup, -1);
  // A sleeping object is passed over when Bullet refreshes boxes, which keeps the padded box from
  // being overwritten.
  o.forceActivationState(ISLAND_SLEEPING);
  raw->fatValid = false;
  // Now that a broadphase handle exists, this second placing stores the padded box and its anchor.
  PlaceProxy(*raw, true);
}

// Takes a body out of the simulation but saves its speeds in the component, from where RebuildBody
// restores them; a rebuild in mid-flight thus does not stop it.
void PhysicsWorld::RemoveBody(Rigidbody& b) {
  if (!b.proxy_) return;
  PhysicsProxy* p = b.proxy_;
  // Only dynamic proxies hold a btRigidBody; the cast would be wrong for the plain object of an
  // unmoving body.
  if (p->dynamic) {
    auto* rb = static_cast<btRigidBody*>(p->object.get());
    b.velocity_ = FromBt(rb->getLinearVelocity());
    b.angularVelocity_ = FromBt(rb->getAngularVelocity());
  }
  b.proxy_ = nullptr;
  RemoveProxy(p);
}

// Builds one Bullet object for a body and its solid boxes: a rigid body when it is simulated,
// otherwise a plain kinematic collision object. A body that is switched off ends up with no proxy.
void PhysicsWorld::RebuildBody(Rigidbody& b) {
  RemoveBody(b);
  if (!b.registered_) return;
  auto p = std::make_unique<PhysicsProxy>();
  p->id = b.bodyId_;
  p->owner = &b.gameObject();
  p->body = &b;
  p->layer = p->owner->layer();
  for (Collider* c : p->owner->GetComponents<Collider>()) {
    // Triggers are left out because they stand alone even beside a body.
    if (c->registered_ && !c->isTrigger() && dynamic_cast<BoxCollider*>(c)) p->parts.push_back(c);
  }
  p->dynamic = b.isSimulated();
  if (p->parts.empty() && !p->dynamic) return;  // nothing to move and nothing to touch
  p->shapeless = p->parts.empty();
  p->hasIgnores = ProxyHasIgnores(*p);
  Transform& t = b.transform();
  p->lastScale = t.lossyScale();
  const Vector3 scale = p->lastScale;
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(p->parts.size()));
  for (Collider* c : p->parts) {
    auto* box = static_cast<BoxCollider*>(c);
    // Scale is baked into the child shapes, so Sync has to rebuild the body when it changes.
    auto child = std::make_unique<btBoxShape>(ToBt(Vector3::Scale(box->size() * 0.5f, AbsScale(scale))));
    btTransform local;
    local.setIdentity();
    // The offset keeps the sign of the scale while the size drops it: centre x 1 at scale -1 lands
    // at -1 with a positive half size.
    local.setOrigin(ToBt(Vector3::Scale(box->center(), scale)));
    compound->addChildShape(local, child.get());
    p->shapes.push_back(std::move(child));
  }
  btVector3 inertia(0, 0, 0);
  // Bullet takes zero mass to mean immovable, so a simulated body gets at least a tiny one.
  const float mass = p->dynamic ? std::max(b.mass_, 1e-4f) : 0.0f;
  // A body whose volumes are all off still falls and takes forces, like a small ball.
  std::unique_ptr<btCollisionShape> shape;
  if (p->shapeless) {
    shape = std::make_unique<btSphereShape>(0.1f);
  } else {
    shape = std::move(compound);
  }
  if (p->dynamic) shape->calculateLocalInertia(mass, inertia);
  if (!p->dynamic) {
    // A body that cannot move is a plain collision object to Bullet: it pushes without being
    // pushed, and costs the dynamics nothing per step.
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    // Bullet keeps only a raw pointer to the shape; the proxy owns it, together with the children
    // the compound points at.
    p->shapes.insert(p->shapes.begin(), std::move(shape));
    o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    o->setUserPointer(p.get());
    // Speeds and waiting forces are dropped, so they do not burst out if the body is simulated
    // again later.
    b.velocity_ = Vector3::zero();
    b.angularVelocity_ = Vector3::zero();
    b.force_ = b.torque_ = b.impulse_ = b.angularImpulse_ = Vector3::zero();
    p->object = std::move(o);
    PhysicsProxy* raw = p.get();
    AddProxy(std::move(p));
    b.proxy_ = raw;
    // Placed before and after joining the world, as for a standalone volume: first the pose, then
    // the padded box.
    PlaceProxy(*raw, true);
    bt_->world.addCollisionObject(raw->object.get(), kObjectGroup, -1);
    raw->object->forceActivationState(ISLAND_SLEEPING);
    raw->fatValid = false;
    PlaceProxy(*raw, true);
    return;
  }
  // There is no motion state: PlaceProxy puts poses in and WriteBack reads them out.
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
  p->shapes.insert(p->shapes.begin(), std::move(shape));
  auto rb = std::make_unique<btRigidBody>(info);
  rb->setUserPointer(p.get());
  {
    const auto c = b.constraints_;
    // A factor of 0 stops the solver from moving a frozen axis, 1 leaves it free.
    auto free = [c](RigidbodyConstraints axis) { return HasAll(c, axis) ? 0.0f : 1.0f; };
    rb->setLinearFactor({free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                         free(RigidbodyConstraints::FreezePositionZ)});
    rb->setAngularFactor({free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                          free(RigidbodyConstraints::FreezeRotationZ)});
    // The flag keeps Bullet from handing the world's gravity to this body, on adding it and on
    // later changes of gravity.
    if (!b.useGravity_) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  }
  p->object = std::move(rb);
  PhysicsProxy* raw = p.get();
  AddProxy(std::move(p));
  b.proxy_ = raw;
  PlaceProxy(*raw, true);
  auto* body = static_cast<btRigidBody*>(raw->object.get());
  bt_->world.addRigidBody(body, kObjectGroup | kMovingGroup, -1);
  if (!b.useGravity_) body->setGravity(btVector3(0, 0, 0));
  // Bullet's factors only scale what the solver adds: a frozen axis also loses its speed.
  body->setLinearVelocity(ToBt(b.velocity_) * body->getLinearFactor());
  body->setAngularVelocity(ToBt(b.angularVelocity_) * body->getAngularFactor());
  // Simulated bodies never fall asleep, so a force or a moved neighbour takes effect without a
  // wake-up call.
  body->forceActivationState(DISABLE_DEACTIVATION);
}

// Swap-removal from a list whose order means nothing; each item keeps its slot.
template <class T>
void PhysicsWorld::Track(std::vector<T*>& list, T& item, bool listed) {
  if (listed) {
    // Already listed; a second entry would leave one behind on removal.
    if (item.worldSlot_ >= 0) return;
    item.worldSlot_ = static_cast<int>(list.size());
    list.push_back(&item);
    return;
  }
  const int at = item.worldSlot_;
  item.worldSlot_ = -1;
  // The slot counts only if the list holds this very item there, so a stale slot cannot remove
  // another one.
  if (at < 0 || static_cast<std::size_t>(at) >= list.size() || list[static_cast<std::size_t>(at)] != &item) return;
  T* last = list.back();
  list.pop_back();
  // The last item takes the freed place and learns its new slot; when the item was last itself,
  // the pop was enough.
  if (last != &item) {
    list[static_cast<std::size_t>(at)] = last;
    last->worldSlot_ = at;
  }
}

// The first body on the object that is active and enabled, or null; one that is switched off does
// not claim the object's volumes.
static Rigidbody* LiveBodyOn(GameObject& object) {
  for (Rigidbody* r : object.GetComponents<Rigidbody>()) {
    if (r->isActiveAndEnabled()) return r;
  }
  return nullptr;
}

void PhysicsWorld::MarkDirty(Collider& c) {
  // The slot is both the mark for already waiting and the place to blank if the item is destroyed,
  // so repeated changes lead to one rebuild.
  if (c.dirtySlot_ >= 0) return;
  c.dirtySlot_ = static_cast<int>(dirtyColliders_.size());
  dirtyColliders_.push_back(&c);
}

void PhysicsWorld::MarkDirty(Rigidbody& b) {
  if (b.dirtySlot_ >= 0) return;
  b.dirtySlot_ = static_cast<int>(dirtyBodies_.size());
  dirtyBodies_.push_back(&b);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  EnsureBullet();
  Track(colliders_, c, c.registered_);
  MarkDirty(c);
  // The object's bodies are marked too, because their lists of parts depend on which volumes are
  // on, solid and of what size.
  c.gameObject().ForEachComponent<Rigidbody>([this](Rigidbody& r) { MarkDirty(r); });
}

void PhysicsWorld::BodyChanged(Rigidbody& b) {
  EnsureBullet();
  Track(bodies_, b, b.registered_);
  MarkDirty(b);
  // The object's volumes are marked as well: a solid one stands alone without a live body and
  // joins it when there is one.
  b.gameObject().ForEachComponent<Collider>([this](Collider& c) { MarkDirty(c); });
}

namespace {

// Rebuilding a body or volume reads most of its object's memory, and after a pool placed all
// its objects thousands wait: the objects a few places on are asked for while this one is
// rebuilt, so that their fetches overlap (a hint only; the order and the work stay the same).
template <class T>
void FetchAhead(const std::vector<T*>& list, std::size_t i) {
  constexpr std::size_t kNear = 8, kFar = 16;
  // The pointer itself is fetched 16 places ahead, so that it should be in the cache when, 8
  // rounds later, the next line follows it to the object.
  if (i + kFar < list.size() && list[i + kFar]) __builtin_prefetch(list[i + kFar]);
  if (i + kNear < list.size() && list[i + kNear]) list[i + kNear]->gameObject().PrefetchFootprint();
}

}  // namespace

// Rebuilds all that was marked since the last call. Volumes go first: a solid one that now belongs
// to a body gives up its own proxy, then the body is rebuilt with it among its parts.
void PhysicsWorld::ProcessDirty() {
  if (dirtyColliders_.empty() && dirtyBodies_.empty()) return;
  // The list is moved out, so anything marked during the rebuilds goes into a fresh list for the
  // next call.
  auto colliders = std::move(dirtyColliders_);
  dirtyColliders_.clear();
  for (std::size_t i = 0; i < colliders.size(); ++i) {
    FetchAhead(colliders, i);
    Collider* c = colliders[i];
    if (!c) continue;
    c->dirtySlot_ = -1;
    Rigidbody* body = LiveBodyOn(c->gameObject());
    // With a live body on the object, a trigger still stands alone but a solid volume does not; a
    // volume that is off gets no proxy of its own either way.
    const bool standalone = c->registered_ && (c->isTrigger() || !body || !body->registered_);
    if (standalone) {
      RebuildStandalone(*c);
    } else {
      RemoveStandalone(*c);
    }
  }
  auto bodies = std::move(dirtyBodies_);
  dirtyBodies_.clear();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    FetchAhead(bodies, i);
    Rigidbody* b = bodies[i];
    if (!b) continue;
    b->dirtySlot_ = -1;
    RebuildBody(*b);
  }
}

void PhysicsWorld::BodyDestroyed(Rigidbody& b) {
  // The entry is blanked, not erased, so that the slots of the other waiting bodies stay right.
  if (b.dirtySlot_ >= 0 && b.dirtySlot_ < static_cast<int>(dirtyBodies_.size()))
    dirtyBodies_[static_cast<std::size_t>(b.dirtySlot_)] = nullptr;
  b.dirtySlot_ = -1;
  b.registered_ = false;
  Track(bodies_, b, false);
  RemoveBody(b);
}

// Removes each reference the world holds to a volume that is going away: waiting entry, list
// place, proxy, body parts and ignored pairs.
void PhysicsWorld::ColliderDestroyed(Collider& c) {
  if (c.dirtySlot_ >= 0 && c.dirtySlot_ < static_cast<int>(dirtyColliders_.size())) {
    dirtyColliders_[static_cast<std::size_t>(c.dirtySlot_)] = nullptr;
  }
  c.dirtySlot_ = -1;
  c.registered_ = false;
  Track(colliders_, c, false);
  RemoveStandalone(c);
  // A body must not keep a destroyed volume among its parts until the next sync.
  for (Rigidbody* r : c.gameObject().GetComponents<Rigidbody>()) {
    if (r->proxy_ && std::find(r->proxy_->parts.begin(), r->proxy_->parts.end(), &c) != r->proxy_->parts.end()) {
      // The body leaves the simulation now and comes back without this volume at the next
      // ProcessDirty.
      RemoveBody(*r);
      MarkDirty(*r);
    }
  }
  // Counts may run high but not low, so zero means that no key names this volume.
  if (c.ignoreCount_ == 0) return;
  for (auto it = ignoredPairs_.begin(); it != ignoredPairs_.end();) {
    // Keys mix two ids; the owners of the other halves keep a count that may run high, which
    // only costs them a slower pair check.
    const std::uint64_t key = *it;
    const std::uint64_t lo = key & 0xffffffffull, hi = key >> 32;
    // The id may sit in either half: for volume 3, the pair with 7 has it in the upper half and
    // the pair with 1 in the lower.
    if (lo == (c.colliderId_ & 0xffffffffull) || hi == c.colliderId_) {
      it = ignoredPairs_.erase(it);
    } else {
      ++it;
    }
  }
  c.ignoreCount_ = 0;
}

void PhysicsWorld::SetIgnore(Collider& a, Collider& b, bool ignore) {
  const std::uint64_t key = PairKey(a.colliderId_, b.colliderId_);
  if (ignore) {
    // Asking twice changes nothing, which keeps each count in step with the keys.
    if (!ignoredPairs_.insert(key).second) return;
    ++a.ignoreCount_;
    ++b.ignoreCount_;
  } else {
    if (ignoredPairs_.erase(key) == 0) return;
    a.ignoreCount_ = std::max(0, a.ignoreCount_ - 1);
    b.ignoreCount_ = std::max(0, b.ignoreCount_ - 1);
  }
  // Brings proxies up to date first, so that the flags below are set on those in use and not on
  // ones about to be replaced.
  ProcessDirty();
  auto proxyFor = [](Collider& c) -> PhysicsProxy* {
    // A standalone volume has its own proxy; a solid one on a body is found through that body.
    // Either may be missing while switched off.
    if (c.proxy_) return c.proxy_;
    Rigidbody* body = c.attachedRigidbody();
    return body ? body->proxy_ : nullptr;
  };
  PhysicsProxy* pa = proxyFor(a);
  PhysicsProxy* pb = proxyFor(b);
  if (pa) pa->hasIgnores = ProxyHasIgnores(*pa);
  if (pb) pb->hasIgnores = ProxyHasIgnores(*pb);
  if (ignore && bt_ && pa && pb && pa->object->getBroadphaseHandle() && pb->object->getBroadphaseHandle()) {
    // The filter is asked only when a pair is formed, so a pair that already overlaps must be
    // taken out by hand or it would go on colliding.
    bt_->world.getPairCache()->removeOverlappingPair(pa->object->getBroadphaseHandle(),
                                                     pb->object->getBroadphaseHandle(), &bt_->dispatcher);
  }
}

// Null when the body has no proxy or is not simulated, as its object is then no btRigidBody.
btRigidBody* PhysicsWorld::BulletBody(const Rigidbody& body) const {
  return body.proxy_ ? btRigidBody::upcast(body.proxy_->object.get()) : nullptr;
}

// ---- stepping

void PhysicsWorld::PlaceProxy(PhysicsProxy& p, bool force) {
  Transform& t = p.owner->transform();
  PlaceProxy(p, force, t.position(), t.rotation(), t.lossyScale());
}

// Moves a proxy to a given pose, doing as little as it can: nothing when the pose is unchanged, a
// note when a still object stays within its padded box, otherwise a full update of Bullet. With
// force set, both shortcuts are skipped.
void PhysicsWorld::PlaceProxy(PhysicsProxy& p, bool force, Vector3 pos, const Quaternion& rot, const Vector3& scale) {
  if (p.collider) {
    auto* box = static_cast<BoxCollider*>(p.collider);
    const Vector3 c = box->center();
    // A standalone proxy sits at the centre of its box, while a body's proxy sits at the object's
    // origin with the offsets in its child shapes.
    if (c != Vector3::zero()) pos = pos + rot * Vector3::Scale(c, scale);
  }
  if (!force && pos == p.lastPosition && rot == p.lastRotation) return;
  p.lastPosition = pos;
  p.lastRotation = rot;
  // Rotation must be unchanged because the padding allows only for shifts. Anchored at x 10, a
  // volume may go anywhere from 8 to 12 on a mere note; at 12.5 it gets a new box.
  if (!force && !p.dynamic && p.fatValid && rot == p.fatRotation) {
    const Vector3 d = pos - p.fatAnchor;
    if (std::fabs(d.x) <= kFatMargin && std::fabs(d.y) <= kFatMargin && std::fabs(d.z) <= kFatMargin) {
      p.poseStale = true;  // still inside its padded box
      return;
    }
  }
  p.poseStale = false;
  btTransform bt(ToBt(rot), ToBt(pos));
  p.object->setWorldTransform(bt);
  if (p.dynamic) {
    auto* rb = static_cast<btRigidBody*>(p.object.get());
    // A body also keeps an interpolation pose and a world-space inertia tensor; these two calls
    // bring both in line with the new pose.
    rb->setInterpolationWorldTransform(bt);
    rb->setCenterOfMassTransform(bt);
  }
  // Before the object has joined the broadphase there is no box to update; the rebuilds call again
  // once it has.
  if (!bt_ || !p.object->getBroadphaseHandle()) return;
  if (p.dynamic) {
    // Moving bodies get an exact box, since Bullet refreshes it in each step anyway.
    bt_->world.updateSingleAabb(p.object.get());
    return;
  }
  btVector3 lo, hi;
  p.object->getCollisionShape()->getAabb(bt, lo, hi);
  const btVector3 pad(kFatMargin, kFatMargin, kFatMargin);
  bt_->broadphase.setAabb(p.object->getBroadphaseHandle(), lo - pad, hi + pad, &bt_->dispatcher);
  // Later moves are measured from where this box was made, not from the last pose, so small steps
  // cannot add up to more than the padding.
  p.fatAnchor = pos;
  p.fatRotation = rot;
  p.fatValid = true;
}

// Brings Bullet in line with changed components and moved transforms. Rebuilds come first, so the
// walk sees only current proxies.
void PhysicsWorld::Sync() {
  if (!bt_) return;
  ProcessDirty();
  // The counter covers all transforms: if none changed since the last sync or step, no proxy needs
  // a look.
  if (Transform::changeCount() == syncedTransformChanges_) return;
  std::vector<Collider*> rescaledVolumes;
  std::vector<Rigidbody*> rescaledBodies;
  for (std::size_t i = 0; i < proxies_.size(); ++i) {
    PhysicsProxy& p = *proxies_[i];
    p.layer = p.owner->layer();
    const Transform& t = p.owner->transform();
    const bool root = t.parent() == nullptr;
    // A root whose own values did not change since it was placed is where it was.
    if (root && t.version() == p.lastVersion) continue;
    // A child can move through its parent without a change of its own version, so it gets a marker
    // and is looked at in each full pass.
    p.lastVersion = root ? t.version() : ~0u;
    const Vector3 scale = root ? t.localScale() : t.lossyScale();
    // The shapes have the scale built in, so a new scale means a rebuild. It waits until after the
    // loop because a rebuild reorders proxies_.
    if (scale != p.lastScale) {
      if (p.collider) rescaledVolumes.push_back(p.collider);
      if (p.body) rescaledBodies.push_back(p.body);
      continue;
    }
    if (root) {
      PlaceProxy(p, false, t.localPosition(), t.localRotation(), scale);
    } else {
      PlaceProxy(p, false, t.position(), t.rotation(), scale);
    }
  }
  for (Collider* c : rescaledVolumes) RebuildStandalone(*c);
  for (Rigidbody* b : rescaledBodies) RebuildBody(*b);
  syncedTransformChanges_ = Transform::changeCount();
}

// Hands Bullet the forces and impulses gathered since the last step and clears them, so each acts
// in one step only. A steady push has to be added again before every step.
void PhysicsWorld::ApplyForces(PhysicsProxy& p) {
  Rigidbody& b = *p.body;
  auto* rb = static_cast<btRigidBody*>(p.object.get());
  if (b.force_ != Vector3::zero()) rb->applyCentralForce(ToBt(b.force_));
  if (b.torque_ != Vector3::zero()) rb->applyTorque(ToBt(b.torque_));
  if (b.impulse_ != Vector3::zero()) rb->applyCentralImpulse(ToBt(b.impulse_));
  if (b.angularImpulse_ != Vector3::zero()) rb->applyTorqueImpulse(ToBt(b.angularImpulse_));
  b.force_ = b.torque_ = b.impulse_ = b.angularImpulse_ = Vector3::zero();
}

void PhysicsWorld::WriteBack(PhysicsProxy& p) {
  const btTransform& bt = p.object->getWorldTransform();
  Transform& t = p.owner->transform();
  t.SetPosition(FromBt(bt.getOrigin()));
  t.SetRotation(FromBt(bt.getRotation()));
  // Read back from the transform rather than taken from Bullet: PlaceProxy compares exactly, and a
  // rounding difference would look like a move by the game.
  p.lastPosition = t.position();
  p.lastRotation = t.rotation();
  p.lastVersion = t.parent() ? ~0u : t.version();
  // The pair may have drifted by rounding through the parent; the next sync then sees the
  // transform as it is and leaves it.
  p.object->setWorldTransform(btTransform(ToBt(p.lastRotation), ToBt(p.lastPosition)));
}

// One fixed step. The order matters: sync before forces so that they reach current bodies, write
// poses back before events so that handlers see the new positions, and deliver last, when nothing
// walks proxies_ or Bullet's manifolds any more.
void PhysicsWorld::Step(float dt) {
  if (!bt_ || dt <= 0) return;
  Sync();
  if (proxies_.empty()) return;
  for (auto& p : proxies_) {
    if (p->dynamic) ApplyForces(*p);
  }
  // Zero substeps make Bullet advance once by exactly dt, instead of dividing time by its own
  // clock.
  bt_->world.stepSimulation(dt, 0, dt);
  for (auto& p : proxies_) {
    if (p->dynamic) WriteBack(*p);
  }
  // The poses just written raised the counter; noting it here keeps the next Sync from taking them
  // for moves by the game.
  syncedTransformChanges_ = Transform::changeCount();
  GatherEvents();
  DeliverEvents();
}

static Vector3 VelocityOf(const PhysicsProxy& p) {
  if (p.body) return p.body->velocity();
  return Vector3::zero();
}

// Compares the pairs touching now with those of the last step and queues an event for each side:
// new pairs enter, solid pairs seen before stay, and missing ones exit.
void PhysicsWorld::GatherEvents() {
  std::unordered_map<std::uint64_t, PairState> now;
  btDispatcher& d = bt_->dispatcher;
  const int manifolds = d.getNumManifolds();
  // A manifold lives as long as its pair overlaps in the broadphase, so many hold no point near
  // enough to count.
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    PhysicsProxy* a = ProxyOf(m->getBody0());
    PhysicsProxy* b = ProxyOf(m->getBody1());
    if (!a || !b) continue;
    std::vector<ContactPoint> forA, forB;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kTouchDistance) continue;
      const Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
      const Vector3 normal = FromBt(pt.m_normalWorldOnB);  // on B, pointing towards A
      Collider* ca = a->Part(pt.m_index0);
      Collider* cb = b->Part(pt.m_index1);
      forA.push_back({point, normal, pt.getDistance(), ca, cb});
      // The second object gets the same point from its own side: normal reversed, volumes swapped.
      forB.push_back({point, -normal, pt.getDistance(), cb, ca});
    }
    if (forA.empty()) continue;
    const std::uint64_t key = PairKey(a->id, b->id);
    if (now.count(key)) continue;  // one report per pair and step
    const bool trigger = a->trigger || b->trigger;
    now[key] = {a->id, b->id, trigger};
    const bool fresh = pairs_.count(key) == 0;
    // Read before forA is moved into an event further down.
    Collider* ca = forA.front().thisCollider;
    Collider* cb = forA.front().otherCollider;
    if (trigger) {
      // Triggers have no stay event, so a known pair only needs its entry in the new table.
      if (!fresh) continue;
      events_.push_back({EventKind::TriggerEnter,
                         Weak<GameObject>(a->owner),
                         Weak<Collider>(cb),
                         Weak<Rigidbody>(b->body),
                         Weak<GameObject>(b->owner),
                         {},
                         {}});
      events_.push_back({EventKind::TriggerEnter,
                         Weak<GameObject>(b->owner),
                         Weak<Collider>(ca),
                         Weak<Rigidbody>(a->body),
                         Weak<GameObject>(a->owner),
                         {},
                         {}});
      continue;
    }
    const EventKind kind = fresh ? EventKind::CollisionEnter : EventKind::CollisionStay;
    // Each side gets the other's speed relative to its own: with a at 2 and b at 5 along x, a
    // receives 3 and b receives -3.
    const Vector3 va = VelocityOf(*a), vb = VelocityOf(*b);
    events_.push_back({kind, Weak<GameObject>(a->owner), Weak<Collider>(cb), Weak<Rigidbody>(b->body),
                       Weak<GameObject>(b->owner), vb - va, std::move(forA)});
    events_.push_back({kind, Weak<GameObject>(b->owner), Weak<Collider>(ca), Weak<Rigidbody>(a->body),
                       Weak<GameObject>(a->owner), va - vb, std::move(forB)});
  }
  // Pairs left over from the last step have parted. Their ids are looked up again because the
  // proxies may have been rebuilt or removed since.
  for (auto& [key, state] : pairs_) {
    if (now.count(key)) continue;
    auto ia = byId_.find(state.a), ib = byId_.find(state.b);
    if (ia == byId_.end() || ib == byId_.end()) continue;  // a side left the simulation
    PhysicsProxy* a = ia->second;
    PhysicsProxy* b = ib->second;
    const EventKind kind = state.trigger ? EventKind::TriggerExit : EventKind::CollisionExit;
    // No contact is left to name the exact volume, so the first part speaks for a body with
    // several.
    events_.push_back({kind,
                       Weak<GameObject>(a->owner),
                       Weak<Collider>(b->Part(0)),
                       Weak<Rigidbody>(b->body),
                       Weak<GameObject>(b->owner),
                       {},
                       {}});
    events_.push_back({kind,
                       Weak<GameObject>(b->owner),
                       Weak<Collider>(a->Part(0)),
                       Weak<Rigidbody>(a->body),
                       Weak<GameObject>(a->owner),
                       {},
                       {}});
  }
  pairs_ = std::move(now);
}

// Calls the hooks of each receiver's enabled components. Events hold weak references, as an
// earlier hook may destroy an object that a later event names.
void PhysicsWorld::DeliverEvents() {
  if (events_.empty()) return;
  // Moved out first, so the loop does not depend on a list that hooks could change by way of the
  // world.
  auto events = std::move(events_);
  events_.clear();
  for (auto& e : events) {
    GameObject* receiver = e.receiver.Get();
    Collider* other = e.other.Get();
    GameObject* otherObject = e.otherObject.Get();
    // An event is dropped whole when either object or the other volume is gone, or when the
    // receiver has been switched off.
    if (!receiver || !other || !otherObject || !receiver->activeInHierarchy()) continue;
    Collision collision{
        other, e.otherBody.Get(), otherObject, &otherObject->transform(), e.relativeVelocity, std::move(e.contacts)};
    // Index loop: a hook may add components to its object.
    for (std::size_t i = 0; i < receiver->components().size(); ++i) {
      Component* c = receiver->components()[i].get();
      if (!c->isActiveAndEnabled()) continue;
      switch (e.kind) {
        case EventKind::CollisionEnter: c->OnCollisionEnter(collision); break;
        case EventKind::CollisionStay: c->OnCollisionStay(collision); break;
        case EventKind::CollisionExit: c->OnCollisionExit(collision); break;
        case EventKind::TriggerEnter: c->OnTriggerEnter(*other); break;
        case EventKind::TriggerExit: c->OnTriggerExit(*other); break;
      }
      // A hook may have destroyed or switched off its own object; the weak reference is asked
      // before the raw pointer is used again.
      if (!e.receiver.Get() || !receiver->activeInHierarchy()) break;
    }
  }
}

// ---- queries

namespace {

// The ray's first volume, tested exactly against each box the broadphase offers; Bullet's own
// convex cast is never run.
struct FirstHit : btCollisionWorld::RayResultCallback {
  std::int32_t mask = -1;
  bool triggers = true;
  Vector3 origin, dir;
  float reach = 0;
  // These results are mutable because Bullet's needsCollision is const, and the test runs inside
  // it.
  mutable Collider* collider = nullptr;
  mutable float best = 0;
  mutable Vector3 normal;

  // Proxies hold box volumes only (both kinds of rebuild admit nothing else).
  void Test(Collider* c) const {
    auto* box = static_cast<BoxCollider*>(c);
    // In the box's own frame the ray is cut by three pairs of parallel planes. It hits if the
    // stretches between each pair share a part. A ray from x -5 along +x against a half size of 1
    // enters at 4 and leaves at 6.
    const Quaternion inv = box->transform().rotation().Inverse();
    const Vector3 o = inv * (origin - box->worldCenter());
    const Vector3 d = inv * dir;
    const Vector3 h = box->worldHalfExtents();
    const float oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z}, hh[3] = {h.x, h.y, h.z};
    float tmin = 0, tmax = reach;
    int axis = -1;
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      if (std::fabs(oo[k]) > hh[k]) inside = false;
      // The ray runs parallel to these planes: it misses if it starts outside them, otherwise they
      // set no limit. This also avoids a division by almost zero.
      if (std::fabs(dd[k]) < 1e-12f) {
        if (std::fabs(oo[k]) > hh[k]) return;
        continue;
      }
      float t1 = (-hh[k] - oo[k]) / dd[k], t2 = (hh[k] - oo[k]) / dd[k];
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > tmin) {
        tmin = t1;
        // The last plane entered is the face that is hit, so its axis gives the normal.
        axis = k;
      }
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return;
    }
    if (inside || axis < 0) return;  // a ray does not see the volume it starts in
    // Keeps the nearest hit over all volumes; at equal distance the first one found stays.
    if (collider && tmin >= best) return;
    Vector3 n;
    (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = dd[axis] > 0 ? -1.0f : 1.0f;
    // The normal points against the ray along the entered axis: -1 when the ray runs in the
    // positive direction.
    collider = c;
    best = tmin;
    normal = box->transform().rotation() * n;
  }

  // Bullet asks this for each object whose broadphase box the ray meets. The exact test is done
  // here, and the answer is false in every case so that Bullet skips its own.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!p || p->shapeless) return false;
    if (p->trigger && !triggers) return false;
    // Tested as unsigned so that layer 31 works like the rest; a mask of -1 has all 32 bits set.
    if ((static_cast<std::uint32_t>(mask) & (1u << LayerBit(p->layer))) == 0) return false;
    if (p->collider) {
      Test(p->collider);
    } else {
      for (Collider* c : p->parts) Test(c);
    }
    return false;
  }

  // Bullet requires this function, but it has nothing to do while needsCollision turns every
  // object down.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return m_closestHitFraction; }
};

}  // namespace

// Finds the nearest box along the ray. The hit is written only on success, so on false the
// caller's value stays as it was.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::int32_t layerMask) {
  if (!bt_) return false;
  ProcessDirty();
  if (proxies_.empty()) return false;
  const Vector3 dir = direction.normalized();
  // Written as a negation so that a NaN distance is refused along with zero and negative ones.
  if (dir == Vector3::zero() || !(maxDistance > 0)) return false;
  // The cap keeps the end point finite when the caller passes infinity.
  maxDistance = std::min(maxDistance, 1.0e6f);
  // The box tests read live transforms, but Bullet offers only volumes whose stored boxes the ray
  // meets, so those must be current.
  Sync();
  const Vector3 end = origin + dir * maxDistance;
  FirstHit cb;
  cb.mask = layerMask;
  cb.triggers = queriesHitTriggers;
  cb.origin = origin;
  cb.dir = dir;
  cb.reach = maxDistance;
  bt_->world.rayTest(ToBt(origin), ToBt(end), cb);
  if (!cb.collider) return false;
  hit.collider = cb.collider;
  hit.distance = cb.best;
  // The direction was normalised above, so the distance is in world units whatever length the
  // caller's vector had.
  hit.point = origin + dir * cb.best;
  hit.normal = cb.normal;
  return true;
}

}  // namespace engine::detail
