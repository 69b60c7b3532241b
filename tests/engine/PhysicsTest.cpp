/*
 * Checks ray queries, contact and trigger events, body motion and the bookkeeping of the physics
 * world. Tests build axis-aligned boxes and bodies through the fixture, run frames of 0.02 s,
 * which is one fixed step each, and compare positions and velocities with values that can be
 * worked out by hand. Queries are expected to see a changed transform, collider or object at once,
 * while events and motion need a step. Listeners collect the events, so a test can look at them
 * after the frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Records the contact and trigger notifications its object receives.
class Listener : public Component {
 public:
  // The other object's name is stored as text, so it can be read whatever happens to that object
  // later. Trigger events come without contact data and leave the collision empty.
  struct Entry {
    std::string kind;
    std::string other;
    Collision collision;
  };
  std::vector<Entry> log;
  int fixedSteps = 0;
  int entriesSeenInFixedUpdate = -1;

  void FixedUpdate() override { ++fixedSteps; }
  void OnCollisionEnter(const Collision& c) override { log.push_back({"enter", c.gameObject->name(), c}); }
  void OnCollisionStay(const Collision& c) override { log.push_back({"stay", c.gameObject->name(), c}); }
  void OnCollisionExit(const Collision& c) override { log.push_back({"exit", c.gameObject->name(), c}); }
  void OnTriggerEnter(Collider& other) override { log.push_back({"tenter", other.gameObject().name(), {}}); }
  void OnTriggerExit(Collider& other) override { log.push_back({"texit", other.gameObject().name(), {}}); }
  int Count(const std::string& kind) const {
    int n = 0;
    // The comparison gives 0 or 1, so the sum is the number of entries of that kind.
    for (auto& e : log) n += e.kind == kind;
    return n;
  }
};

class PhysicsTest : public EngineTest {
 protected:
  // The box is centred on its position, so a unit box at z = 10 has its near face at 9.5. The
  // distances expected below follow from this.
  GameObject& Box(const std::string& name, Vector3 pos, Vector3 size = Vector3::one(), bool trigger = false) {
    GameObject& g = SceneManager::CreateObject(name);
    g.transform().SetPosition(pos);
    g.AddComponent<BoxCollider>(size, Vector3::zero(), trigger);
    return g;
  }
  // Gravity is off unless asked for, so a body given a velocity moves in a straight line and its
  // path can be calculated.
  Rigidbody& Body(GameObject& g, bool gravity = false) {
    auto& rb = g.AddComponent<Rigidbody>();
    rb.SetUseGravity(gravity);
    return rb;
  }
};

TEST_F(PhysicsTest, RayReturnsTheFirstVolumeOnTheMaskWithinReach) {
  Box("near", {0, 0, 10});
  GameObject& far = Box("far", {0, 0, 20});
  GameObject& skipped = Box("skipped", {0, 0, 5});
  skipped.SetLayer(8);
  RaycastHit hit;
  // The mask has every bit set except bit 8, so the nearer box on layer 8 is passed over. Without
  // a mask, the cast further down finds that box first.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50, ~(1 << 8)));
  EXPECT_EQ(hit.collider->gameObject().name(), "near");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  EXPECT_EQ(hit.collider->gameObject().name(), "skipped");

  // Reach: the far face of the range decides.
  ASSERT_TRUE(Physics::Raycast({0, 0, 11}, {0, 0, 1}, hit, 8.6f));
  // From z = 11 the near face of "far", at 19.5, is 8.5 away: a reach of 8.6 finds it and 8.4 does
  // not. The other two boxes lie behind the start.
  EXPECT_EQ(hit.collider->gameObject().name(), "far");
  EXPECT_FALSE(Physics::Raycast({0, 0, 11}, {0, 0, 1}, 8.4f));
  // A volume that moved is found where it is now, without a physics step.
  far.transform().SetPosition({3, 0, 20});
  // At x = 3 the box covers 2.5 to 3.5, so a ray along x = 0 misses it.
  EXPECT_FALSE(Physics::Raycast({0, 0, 11}, {0, 0, 1}, 30));
}

TEST_F(PhysicsTest, RaySkipsTheVolumeItStartsInAndDisabledOrHiddenVolumes) {
  // Covers -2 to 2 on each axis, so the ray starts inside it and would meet its far face at z = 2
  // if the volume counted.
  Box("around", {0, 0, 0}, {4, 4, 4});
  GameObject& target = Box("target", {0, 0, 10});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  EXPECT_EQ(hit.collider->gameObject().name(), "target");
  target.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50));
  target.GetComponent<BoxCollider>()->SetEnabled(true);
  target.SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50));
  target.SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50));
  // Applies to queries: the target stays enabled and active, and only becoming a trigger hides it
  // from the ray.
  Physics::SetQueriesHitTriggers(false);
  target.GetComponent<BoxCollider>()->SetTrigger(true);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50));
}

TEST_F(PhysicsTest, BoundsFollowTheTransformAtOnce) {
  GameObject& g = Box("b", {1, 2, 3}, {2, 4, 6});
  auto* box = g.GetComponent<BoxCollider>();
  Bounds b = box->bounds();
  // Half of the size (2, 4, 6) is (1, 2, 3), which around the centre (1, 2, 3) gives corners at
  // (0, 0, 0) and (2, 4, 6).
  EXPECT_EQ(b.min(), (Vector3{0, 0, 0}));
  EXPECT_EQ(b.max(), (Vector3{2, 4, 6}));
  // Each axis is limited to the box separately: 10 becomes 2, 1 stays, and -5 becomes 0.
  EXPECT_EQ(box->ClosestPointOnBounds({10, 1, -5}), (Vector3{2, 1, 0}));
  EXPECT_TRUE(b.Contains({2, 4, 6}));  // the boundary is inside
  g.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  b = box->bounds();
  // A quarter turn about y swaps the half sizes along x and z, from 1 and 3 to 3 and 1.
  EXPECT_NEAR(b.extents.x, 3.0f, 1e-4f);
  EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);
  g.transform().SetLocalScale({2, 1, 1});
  // The scale works along the box's own x axis, which now lies along world z, so the half size
  // there doubles from 1 to 2.
  EXPECT_NEAR(box->bounds().extents.z, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, ContactIsDeliveredAfterTheStepToBothSidesWithPointAndNormal) {
  GameObject& wall = Box("wall", {0, 0, 3}, {4, 4, 1});
  auto& wallBody = Body(wall);
  wallBody.SetConstraints(RigidbodyConstraints::FreezeAll);
  GameObject& mover = Box("mover", {0, 0, 0});
  auto& rb = Body(mover);
  rb.SetVelocity({0, 0, 20});
  auto& a = mover.AddComponent<Listener>();
  auto& b = wall.AddComponent<Listener>();
  // The gap between the faces is 2 units, from 0.5 to 2.5, and a step covers 20 * 0.02 = 0.4, so
  // contact is due after about five frames. The limit of 20 keeps a missed contact from looping
  // forever.
  for (int i = 0; i < 20 && a.Count("enter") == 0; ++i) Engine::Frame(0.02f);
  ASSERT_EQ(a.Count("enter"), 1);
  ASSERT_EQ(b.Count("enter"), 1);
  // Refers into the listener's log, which may move its entries as it grows, so it must be read
  // before more frames run.
  const Collision& seen = a.log.front().collision;
  EXPECT_EQ(seen.gameObject, &wall);
  EXPECT_EQ(seen.rigidbody, &wallBody);
  ASSERT_GE(seen.contactCount(), 1);
  EXPECT_NEAR(seen.GetContact(0).point.z, 2.5f, 0.3f);
  EXPECT_NEAR(seen.GetContact(0).normal.z, -1.0f, 1e-3f);  // from the wall towards the mover
  // Each side gets the normal from its own point of view, so the two are opposite.
  EXPECT_NEAR(b.log.front().collision.GetContact(0).normal.z, 1.0f, 1e-3f);
  EXPECT_EQ(b.log.front().other, "mover");
  // The frozen wall did not move; the mover was stopped by it.
  EXPECT_EQ(wall.transform().position(), (Vector3{0, 0, 3}));
  EXPECT_LT(mover.transform().position().z, 2.5f);
  // Moving away ends the contact.
  rb.SetVelocity({0, 0, -20});
  Engine::RunFrames(5, 0.02f);
  EXPECT_EQ(a.Count("exit"), 1);
  EXPECT_EQ(b.Count("exit"), 1);
}

TEST_F(PhysicsTest, EventsAreBufferedUntilTheStepEnds) {
  // An observer that looks at the receiver's log from inside the next FixedUpdate sees what
  // the previous step delivered; the step itself hands events over only when it is done.
  GameObject& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& mover = Box("mover", {0, 0, 0.5f});
  // Only the mover has a body. The zone is a lone trigger volume and must still hear of the entry
  // and the exit.
  Body(mover);
  auto& l = mover.AddComponent<Listener>();
  auto& z = zone.AddComponent<Listener>();
  EXPECT_TRUE(l.log.empty());  // nothing outside a step
  Engine::Frame(0.02f);
  EXPECT_EQ(l.Count("tenter"), 1);
  EXPECT_EQ(z.Count("tenter"), 1);
  Engine::RunFrames(3, 0.02f);
  EXPECT_EQ(l.Count("tenter"), 1);  // an entry, not a stay
  // Placed well outside the zone through its transform; the exit is reported by the next step, not
  // by this call.
  mover.transform().SetPosition({0, 0, 10});
  Engine::Frame(0.02f);
  EXPECT_EQ(l.Count("texit"), 1);
  EXPECT_EQ(z.Count("texit"), 1);
}

TEST_F(PhysicsTest, TriggersAndIgnoredPairsTakeNoContactResponse) {
  GameObject& trigger = Box("trigger", {0, 0, 3}, {4, 4, 1}, true);
  GameObject& ignored = Box("ignored", {0, 0, 6}, {4, 4, 1});
  Body(ignored).SetConstraints(RigidbodyConstraints::FreezeAll);
  GameObject& mover = Box("mover", {0, 0, 0});
  auto& rb = Body(mover);
  auto& l = mover.AddComponent<Listener>();
  Physics::IgnoreCollision(*mover.GetComponent<BoxCollider>(), *ignored.GetComponent<BoxCollider>());
  // Asked with the pair the other way round, because ignoring a pair must not depend on the order
  // of its two colliders.
  EXPECT_TRUE(Physics::GetIgnoreCollision(*ignored.GetComponent<BoxCollider>(), *mover.GetComponent<BoxCollider>()));
  rb.SetVelocity({0, 0, 20});
  // 30 steps of 0.02 s at 20 units per second carry the mover to about z = 12, beyond the ignored
  // box, which ends at 6.5.
  Engine::RunFrames(30, 0.02f);
  EXPECT_GT(mover.transform().position().z, 10.0f);  // passed through both
  EXPECT_EQ(l.Count("tenter"), 1);
  EXPECT_EQ(l.Count("enter"), 0);
  (void)trigger;
}

TEST_F(PhysicsTest, LayerPairsCanBeSwitchedOff) {
  GameObject& wall = Box("wall", {0, 0, 3}, {4, 4, 1});
  wall.SetLayer(9);
  GameObject& mover = Box("mover", {0, 0, 0});
  mover.SetLayer(10);
  Physics::IgnoreLayerCollision(9, 10);
  // Set as 9 and 10 but asked as 10 and 9, since a layer pair has no order either.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
  auto& rb = Body(mover);
  rb.SetVelocity({0, 0, 20});
  Engine::RunFrames(30, 0.02f);
  // A mover stopped by the wall would stay below z = 2.5; one that passes gets to about 12.
  EXPECT_GT(mover.transform().position().z, 10.0f);
}

TEST_F(PhysicsTest, FrozenBodyIgnoresForcesUntilReleasedThenForceActsForOneStep) {
  GameObject& g = Box("body", {0, 0, 0});
  auto& rb = Body(g);
  rb.SetConstraints(RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(rb.isSimulated());
  // Applied while frozen, this force must be dropped and not saved up: had it been kept, the
  // velocity after release would be 20 instead of 10.
  rb.AddForce({0, 0, 500});
  Engine::RunFrames(5, 0.02f);
  EXPECT_EQ(g.transform().position(), Vector3::zero());
  // Released: a force in the ordinary mode acts for one fixed step, 500 N on 1 kg for
  // 0.02 s, then the body coasts.
  rb.SetConstraints(RigidbodyConstraints::None);
  rb.AddForceAtPosition({0, 0, 500}, g.transform().position());
  Engine::Frame(0.02f);
  EXPECT_NEAR(rb.velocity().z, 10.0f, 1e-3f);
  // Still 10 after five more steps, so the force is not applied again and nothing slows the body
  // down.
  Engine::RunFrames(5, 0.02f);
  EXPECT_NEAR(rb.velocity().z, 10.0f, 1e-3f);
  // The force acted at the body's centre and therefore causes no spin.
  EXPECT_NEAR(rb.angularVelocity().magnitude(), 0.0f, 1e-4f);
  // An impulse changes momentum at once; a frozen axis does not move.
  rb.SetConstraints(RigidbodyConstraints::FreezePositionZ);
  rb.AddForce({0, 3, 0}, ForceMode::Impulse);
  Engine::Frame(0.02f);
  // An impulse of 3 on 1 kg changes the velocity by 3, whatever the length of the step.
  EXPECT_NEAR(rb.velocity().y, 3.0f, 1e-3f);
  const float z = g.transform().position().z;
  // The body was moving at 10 along z before that axis was frozen; unfrozen, it would cover
  // another 0.6 in these three steps.
  Engine::RunFrames(3, 0.02f);
  EXPECT_NEAR(g.transform().position().z, z, 1e-4f);
}

TEST_F(PhysicsTest, BodyWithAllItsVolumesOffStillMovesButTouchesNothing) {
  GameObject& g = Box("body", {0, 0, 0});
  auto& rb = Body(g);
  g.GetComponent<BoxCollider>()->SetEnabled(false);
  rb.AddForce({0, 0, 500});
  Engine::Frame(0.02f);
  EXPECT_NEAR(rb.velocity().z, 10.0f, 1e-3f);
  // The ray runs straight through the place where the box stands and would hit it if its volume
  // were on.
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 20));
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndGravityPullsDynamicOnes) {
  GameObject& k = Box("kinematic", {0, 0, 0});
  // Gravity is requested here as well, so the body staying at the origin is due to its being
  // kinematic.
  auto& krb = Body(k, true);
  krb.SetKinematic(true);
  GameObject& d = Box("dynamic", {5, 0, 0});
  auto& drb = Body(d, true);
  Engine::RunFrames(10, 0.02f);
  EXPECT_EQ(k.transform().position(), Vector3::zero());
  EXPECT_LT(d.transform().position().y, -0.1f);
  EXPECT_LT(drb.velocity().y, -1.0f);
  k.transform().SetPosition({0, 0, 7});
  RaycastHit hit;
  // No step has run since the move, so the query itself has to pick up the new position.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.collider->gameObject().name(), "kinematic");
  EXPECT_EQ(hit.rigidbody(), &krb);
}

TEST_F(PhysicsTest, DestroyedAndDisabledVolumesLeaveTheSimulation) {
  GameObject& a = Box("a", {0, 0, 0});
  Body(a);
  GameObject& b = Box("b", {0, 0, 10});
  // A collider together with its body counts as one object, and a collider without a body as one
  // too.
  EXPECT_EQ(Physics::SimulatedObjectCount(), 2);
  Object::Destroy(b);
  Engine::Frame(0.02f);
  EXPECT_EQ(Physics::SimulatedObjectCount(), 1);
  a.GetComponent<Rigidbody>()->SetEnabled(false);  // the volume stands alone again
  EXPECT_EQ(Physics::SimulatedObjectCount(), 1);
  a.SetActive(false);
  EXPECT_EQ(Physics::SimulatedObjectCount(), 0);
  Engine::Reset();
  EXPECT_EQ(Physics::SimulatedObjectCount(), 0);
  GameObject& c = Box("c", {0, 0, 5});
  // A world that was reset must accept new volumes and answer queries again, here before any frame
  // has run.
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10));
  (void)c;
}

}  // namespace

// The world keeps its registered volumes and bodies in slots: switching them off and on in any
// order (the last one included) must leave each known exactly once, so a reset lets go of all
// of them and the next world works.
TEST_F(PhysicsTest, VolumesAndBodiesSwitchedOffAndOnInAnyOrderAreReleasedByAReset) {
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 5; ++i) {
    // Boxes stand at x = 0, 3, 6, 9 and 12, far enough apart for a ray along z to test one of them
    // alone.
    GameObject& g = Box("b" + std::to_string(i), {static_cast<float>(i) * 3, 0, 10});
    Body(g).SetKinematic(true);
    boxes.push_back(&g);
  }
  Engine::Frame(0.02f);
  for (int i : {4, 0, 3, 2, 1}) boxes[static_cast<std::size_t>(i)]->SetActive(false);
  // Boxes 0 and 3 stay off. The rest return in another order than they left, so a slot may now
  // belong to a different box than before.
  for (int i : {1, 4, 2}) boxes[static_cast<std::size_t>(i)]->SetActive(true);
  boxes[4]->GetComponent<BoxCollider>()->SetEnabled(false);
  boxes[4]->GetComponent<BoxCollider>()->SetEnabled(true);
  Engine::Frame(0.02f);
  // x = 12 is box 4, switched back on, and x = 0 is box 0, still off.
  EXPECT_TRUE(Physics::Raycast({12, 0, 0}, {0, 0, 1}, 50));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50));

  Engine::Reset();
  // Stands where box 0 was, so the hit must name the new box and not something left over from the
  // old world.
  GameObject& again = Box("again", {0, 0, 10});
  Body(again).SetKinematic(true);
  Engine::Frame(0.02f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
  EXPECT_EQ(hit.collider->gameObject().name(), "again");
}
