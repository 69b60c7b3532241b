/*
 * Runs the object pools inside the engine and checks when their objects are placed, hidden and
 * recycled as the camera moves along z. The fixture lays out three lane markers, MakePool builds a
 * pool on them, and StartPlay gets the game going. From there a test moves the camera, runs a
 * frame so that the pools react, and reads positions and active flags. The last test leaves the
 * engine aside and compares LaneClipIndex with a plain pass over random boxes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "game/BulletsPooling.h"
#include "game/CivilianPooling.h"
#include "game/LaneClipIndex.h"
#include "game/ZombiePooling.h"
#include "tests/game/GameFixture.h"

using namespace engine;

namespace {

class PoolTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Handler();
    camera->transform().SetPosition({0, 3, 0});
    GameObject& lanes = SceneManager::CreateObject("Lanes");
    // The tests take just x and y from these markers; the z of 77 must not show up in a placement,
    // which is measured from the camera.
    for (float x : {-4.0f, 0.0f, 4.0f}) {
      GameObject& m = SceneManager::CreateObject("Lane");
      m.transform().SetParent(&lanes.transform());
      m.transform().SetPosition({x, 0.05f, 77});
      markers.emplace_back(m);
    }
  }

  // Builds a pool through a prefab and returns it before its objects exist; they appear in the
  // first frame after this call. The pool gets its own copy of the markers, so a test that shrinks
  // `markers` later must assign `lines` again. `fill` runs after `lines` is set.
  template <class Pool>
  Pool& MakePool(std::function<void(Pool&)> fill) {
    auto lines = markers;
    Prefab rig("Pool", [fill, lines](GameObject& g) {
      auto& pool = g.AddComponent<Pool>();
      pool.lines = lines;
      fill(pool);
    });
    return *rig.Instantiate()->template GetComponent<Pool>();
  }

  // A zombie whose box reaches far along the road, so that any two placed in one lane overlap.
  static Prefab LongZombie(float length = 1000) {
    // The length is captured by value because the builder runs after this function has returned.
    // At the default of 1000 the overlap is certain: spots lie 100 to 299 ahead of the camera, so
    // two placed in one frame are at most 199 apart.
    return Prefab("LongZombie", [length](GameObject& root) {
      root.SetTag("zombie");
      root.AddComponent<BoxCollider>(Vector3{1, 2, length});
      root.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeAll);
      root.AddComponent<ZombieController>();
    });
  }

  void SetCamera(float z) { camera->transform().SetPosition({0, 3, z}); }
  // Runs just over 4 s of game time in steps of 0.02 s. A failed assertion here returns from this
  // helper alone, and the calling test goes on.
  void StartPlay() {
    Engine::RunFor(4.05f, 0.02f);
    ASSERT_TRUE(GameplayHandler::Instance->gameStarted());
  }

  // Indexed by a placed object's currentLine, so the order must match the pool's `lines`.
  std::vector<Weak<GameObject>> markers;
};

TEST_F(PoolTest, NothingMovesBeforePlayThenEveryPoolPlacesAllOnceTheCameraPasses15) {
  auto& zombies = MakePool<ZombiePooling>([](ZombiePooling& p) {
    // The entry with a count of 0 must add nothing: 5 + 0 + 3 gives the 8 expected below.
    p.zombies = {{GameTemplates::Zombie(0), 5}, {GameTemplates::Zombie(1), 0}, {GameTemplates::Zombie(1), 3}};
  });
  auto& civilians =
      MakePool<CivilianPooling>([](CivilianPooling& p) { p.civilians = {{GameTemplates::Civilian(), 4}}; });
  auto& pickups =
      MakePool<BulletsPooling>([](BulletsPooling& p) { p.Allcollectables = {{GameTemplates::BulletPickup(), 6}}; });
  EXPECT_TRUE(zombies.pooled().empty());  // created when the pools start
  Engine::Frame(0.02f);
  ASSERT_EQ(zombies.pooled().size(), 8u);
  ASSERT_EQ(civilians.pooled().size(), 4u);
  ASSERT_EQ(pickups.pooled().size(), 6u);
  std::vector<GameObject*> all;
  for (auto& p : zombies.pooled()) all.push_back(&p->gameObject());
  for (auto& p : civilians.pooled()) all.push_back(&p->gameObject());
  for (auto& p : pickups.pooled()) all.push_back(&p->gameObject());
  // Checks the position as well as the active flag, since a zombie that was placed and then hidden
  // for clipping is inactive too.
  auto atOriginHidden = [&] {
    for (auto* g : all) {
      if (g->activeSelf() || g->transform().position() != Vector3::zero()) return false;
    }
    return true;
  };
  // Before play, whatever the camera does.
  SetCamera(500);
  Engine::RunFor(2.0f, 0.02f);
  EXPECT_TRUE(atOriginHidden());
  // The camera must be back before play starts, or the pools would place their objects during
  // StartPlay.
  SetCamera(0);
  StartPlay();
  EXPECT_TRUE(atOriginHidden());
  SetCamera(15);  // exactly 15 ahead of the objects: not yet
  Engine::Frame(0.02f);
  EXPECT_TRUE(atOriginHidden());
  SetCamera(15.01f);
  Engine::Frame(0.02f);
  // A placed zombie may be hidden because it clips another, so all objects are checked by position
  // and just the pickups by being shown.
  for (auto* g : all) EXPECT_NE(g->transform().position().z, 0.0f) << g->name();
  for (auto& p : pickups.pooled()) EXPECT_TRUE(p->gameObject().activeSelf());
}

TEST_F(PoolTest, RecyclingBoundariesAreStrict) {
  auto& pickups =
      MakePool<BulletsPooling>([](BulletsPooling& p) { p.Allcollectables = {{GameTemplates::BulletPickup(), 1}}; });
  StartPlay();
  SetCamera(20);
  Engine::Frame(0.02f);
  GameObject& g = pickups.pooled()[0]->gameObject();
  // With the camera at 20 this is a whole number from 120 to 319, so the sums below are exact
  // floats and land right on the limits. For o = 200, the pickup stays with the camera at 215 and
  // at -125, and moves at -125.01.
  const float o = g.transform().position().z;
  SetCamera(o + 15.0f);
  Engine::Frame(0.02f);
  EXPECT_EQ(g.transform().position().z, o);
  SetCamera(o - 325.0f);
  Engine::Frame(0.02f);
  EXPECT_EQ(g.transform().position().z, o);
  SetCamera(o - 325.01f);
  Engine::Frame(0.02f);
  const float o2 = g.transform().position().z;
  // The new spot cannot equal the old one by chance: it is at most o - 325.01 + 299, which is
  // below o.
  EXPECT_NE(o2, o);
  SetCamera(o2 + 15.01f);
  Engine::Frame(0.02f);
  EXPECT_NE(g.transform().position().z, o2);
}

TEST_F(PoolTest, PlacementIsAWholeUnit100To299AheadInARandomLaneFacingTheCamera) {
  auto& pickups =
      MakePool<BulletsPooling>([](BulletsPooling& p) { p.Allcollectables = {{GameTemplates::BulletPickup(), 50}}; });
  StartPlay();
  std::map<int, int> offsets;
  std::map<int, int> lanes;
  float c = 0;
  for (int round = 0; round < 40; ++round) {
    // A step of 400 recycles all 50 pickups each round: the farthest old spot, 299 past the last
    // camera position, is 101 behind the new one. That gives 2000 placements over 200 possible
    // offsets, about ten for each, enough to expect both ends to turn up.
    c += 400;
    SetCamera(c);
    Engine::Frame(0.02f);
    for (auto& weak : pickups.pooled()) {
      CollectableController* p = weak.Get();
      const Vector3 at = p->transform().position();
      const float d = at.z - c;
      EXPECT_NEAR(d, std::round(d), 1e-3f);
      // Rounded rather than cut off, so that a distance such as 99.9999 would count as 100.
      ++offsets[static_cast<int>(std::lround(d))];
      ++lanes[p->currentLine];
      const Vector3 marker = markers[static_cast<std::size_t>(p->currentLine)]->transform().position();
      EXPECT_EQ(at.x, marker.x);
      EXPECT_EQ(at.y, marker.y);
      EXPECT_NEAR(p->transform().eulerAngles().y, 180.0f, 1e-3f);
    }
  }
  // The map is sorted by key, so its first and last entries are the smallest and largest offset
  // seen.
  EXPECT_EQ(offsets.begin()->first, 100);
  EXPECT_EQ(offsets.rbegin()->first, 299);
  EXPECT_EQ(lanes.size(), 3u);
}

TEST_F(PoolTest, AZombieThatClipsAShownOneSitsOutUntilTheCameraPassesItsSpot) {
  auto& zombies = MakePool<ZombiePooling>([](ZombiePooling& p) { p.zombies = {{LongZombie(), 2}}; });
  markers.resize(1);
  // The pool still holds the three lanes copied in MakePool; one lane forces both zombies
  // together. This has to happen before the first placement.
  zombies.lines = markers;
  StartPlay();
  SetCamera(20);
  Engine::Frame(0.02f);
  GameObject& first = zombies.pooled()[0]->gameObject();
  GameObject& second = zombies.pooled()[1]->gameObject();
  EXPECT_TRUE(first.activeSelf());
  EXPECT_FALSE(second.activeSelf());
  const float spot = second.transform().position().z;
  EXPECT_GE(spot, 120.0f);  // it was placed before it was hidden
  // The first leaves the road; the hidden one still waits for the camera.
  first.SetActive(false);
  // Moved clear of the second zombie, yet not so far that it is recycled itself: with the camera
  // at spot + 15 it is 285 ahead, within the limit of 325.
  first.transform().SetPosition({-4, 0, spot + 300});
  SetCamera(spot + 15.0f);
  Engine::Frame(0.02f);
  EXPECT_FALSE(second.activeSelf());
  EXPECT_EQ(second.transform().position().z, spot);
  SetCamera(spot + 15.5f);
  Engine::Frame(0.02f);
  EXPECT_TRUE(second.activeSelf());
  // Placed anew rather than shown where it was: the nearest possible spot is spot + 15.5 + 100.
  EXPECT_GT(second.transform().position().z, spot + 100);
}

// The clipping test sees a shown zombie's box as it is now, even when the box grew in place.
TEST_F(PoolTest, AZombieWhoseBoxGrewInPlaceHidesTheNextOnePlacedOverIt) {
  auto& zombies = MakePool<ZombiePooling>([](ZombiePooling& p) { p.zombies = {{LongZombie(0.5f), 2}}; });
  markers.resize(1);
  zombies.lines = markers;
  StartPlay();
  SetCamera(20);
  Engine::Frame(0.02f);
  GameObject& first = zombies.pooled()[0]->gameObject();
  GameObject& second = zombies.pooled()[1]->gameObject();
  ASSERT_TRUE(first.activeSelf());
  ASSERT_TRUE(second.activeSelf()) << "two half-unit zombies at whole-unit spots do not meet";

  // The first zombie does not move, so a box remembered from its placement would still be half a
  // unit long and miss the overlap. The new one reaches 500 each way.
  first.GetComponent<BoxCollider>()->SetSize({1, 2, 1000});
  // At z 0 it is 20 behind the camera, past the limit of 15, while the first, at least 100 ahead,
  // stays where it is.
  second.transform().SetPosition({-4, 0, 0});  // left behind: placed again in the next frame
  Engine::Frame(0.02f);
  EXPECT_GT(second.transform().position().z, 100.0f);
  EXPECT_FALSE(second.activeSelf());
  EXPECT_TRUE(first.activeSelf());
}

TEST_F(PoolTest, OverlappingPickUpsAllStayShown) {
  auto& pickups = MakePool<BulletsPooling>([](BulletsPooling& p) {
    p.Allcollectables = {{Prefab("WidePickup",
                                 [](GameObject& root) {
                                   root.SetTag("bullet");
                                   // Ten wide and 1000 long, these meet even from the outer lanes,
                                   // which are 8 apart, so all five overlap wherever they land.
                                   root.AddComponent<BoxCollider>(Vector3{10, 2, 1000}, Vector3::zero(), true);
                                   root.AddComponent<CollectableController>();
                                 }),
                          5}};
  });
  StartPlay();
  SetCamera(20);
  Engine::Frame(0.02f);
  for (auto& p : pickups.pooled()) EXPECT_TRUE(p->gameObject().activeSelf());
}

// The index must offer every object whose bounds meet the query box, so that the exact test
// run on its candidates answers as a pass over all objects would.
TEST(LaneClipIndexTest, CandidatesGiveTheSameAnswerAsAFullPass) {
  // The fixed seed makes a failing trial repeat on the next run.
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> pos(-30, 30), size(0.1f, 6), big(0.1f, 200);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 1 + static_cast<int>(rng() % 60);
    std::vector<Bounds> boxes;
    for (int i = 0; i < n; ++i) {
      const bool huge = rng() % 10 == 0;
      boxes.push_back(
          Bounds({pos(rng), pos(rng) * 0.1f, pos(rng)}, {size(rng), size(rng), huge ? big(rng) : size(rng)}));
    }
    LaneClipIndex index(4.0f);
    index.Clear(boxes.size());
    std::vector<bool> in(boxes.size());
    for (int i = 0; i < n; ++i) {
      // About a quarter of the boxes stay out of the index, and the callback below checks that
      // none of them is offered.
      if (rng() % 4 == 0) continue;
      index.Insert(i, boxes[static_cast<std::size_t>(i)]);
      in[static_cast<std::size_t>(i)] = true;
    }
    if (n > 1) {
      // Box 0 may have been skipped above, so Remove must also accept an id that was not inserted.
      index.Remove(0);
      in[0] = false;
    }
    for (int q = 0; q < 20; ++q) {
      const Bounds box({pos(rng), 0, pos(rng)}, {size(rng), size(rng), q % 5 == 0 ? big(rng) : size(rng)});
      const Vector3 probe = box.center;
      // The two boxes meet exactly when the point of the stored box closest to the query's centre
      // lies inside the query box.
      auto exact = [&](int id) { return box.Contains(boxes[static_cast<std::size_t>(id)].ClosestPoint(probe)); };
      bool brute = false;
      for (int i = 0; i < n; ++i) brute = brute || (in[static_cast<std::size_t>(i)] && exact(i));
      int offered = 0;
      const bool indexed = index.AnyCandidate(box, [&](int id) {
        ++offered;
        EXPECT_TRUE(in[static_cast<std::size_t>(id)]);
        return exact(id);
      });
      // A candidate too many does no harm, as the exact test turns it down; a missed one shows up
      // here as false against true.
      EXPECT_EQ(indexed, brute) << "trial " << trial << " query " << q;
      EXPECT_LE(offered, n);
    }
  }
}

}  // namespace
