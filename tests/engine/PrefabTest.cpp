/*
 * Templates are built from a function that fills in a root object, and these tests instantiate
 * them and check when and in what state the copies wake. The components append a line to the
 * shared list `wakes` from Awake, so its contents show both the order of waking and how complete
 * the copy was at that moment. The fixture clears that list before each test, after the engine's
 * own set-up. Further tests cover the memory footprint of a copy, and the trigger log, effect and
 * sound components, which are driven by stepping frames by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by the components and the tests, because Awake is called by the engine and has no other
// way to hand its findings to the test body.
std::vector<std::string> wakes;

// Holds a reference to a part of its own copy and reports what it saw when it woke.
class Part : public Component {
 public:
  // Stays 0 until the template assigns it, so a recorded 0 would mean that Awake ran before the
  // build function had finished.
  int setting = 0;
  Weak<GameObject> child;
  void Awake() override {
    GameObject* c = child.Get();
    // An entry reads like "Thing:7:Head@mine". "@mine" needs the child's parent to be this very
    // component's transform, so a reference that led into another copy would show up as
    // "@elsewhere".
    wakes.push_back(gameObject().name() + ":" + std::to_string(setting) + ":" +
                    (c ? c->name() + (c->transform().parent() == &transform() ? "@mine" : "@elsewhere") : "none"));
  }
};

class Marker : public Component {
 public:
  void Awake() override { wakes.push_back("marker:" + gameObject().name()); }
};

class PrefabTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    wakes.clear();
  }
  Prefab Template(int setting) {
    // `setting` is captured by value because the function runs at each Instantiate, long after
    // this call has returned.
    return Prefab("Thing", [setting](GameObject& root) {
      GameObject& head = Prefab::CreateChild(root, "Head");
      head.AddComponent<Marker>();
      auto& part = root.AddComponent<Part>();
      // Both fields are set after AddComponent has returned. Waking inside AddComponent would
      // therefore record "Thing:0:none".
      part.setting = setting;
      part.child = Weak<GameObject>(head);
    });
  }
};

TEST_F(PrefabTest, CopiesWakeWhenWholeWithReferencesIntoThemselves) {
  Prefab t = Template(7);
  GameObject* a = t.Instantiate({1, 2, 3}, Quaternion::Euler(0, 180, 0));
  GameObject* b = t.Instantiate();
  ASSERT_TRUE(a && b);
  // The root's part wakes before the child's marker although the template adds the marker first:
  // the order follows the hierarchy, not the order of adding.
  EXPECT_EQ(wakes, (std::vector<std::string>{"Thing:7:Head@mine", "marker:Head", "Thing:7:Head@mine", "marker:Head"}));
  EXPECT_NE(a->GetComponent<Part>()->child.Get(), b->GetComponent<Part>()->child.Get());
  EXPECT_EQ(a->transform().position(), (Vector3{1, 2, 3}));
  // Half a turn about y points forward from +z to -z. The tolerance absorbs the rounding of the
  // rotation.
  EXPECT_NEAR(a->transform().forward().z, -1.0f, 1e-5f);
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->scene(), &SceneManager::GetActiveScene());
}

TEST_F(PrefabTest, CopiesGoUnderTheParentAndKeepAnInactiveState) {
  GameObject& parent = SceneManager::CreateObject("Parent");
  parent.transform().SetPosition({10, 0, 0});
  Prefab sleeper("Sleeper", [](GameObject& root) {
    root.AddComponent<Marker>();
    // Switched off while still being built, so the marker does not wake on Instantiate but only at
    // the SetActive(true) below.
    root.SetActive(false);
  });
  GameObject* s = sleeper.Instantiate({10, 0, 5}, Quaternion::identity(), &parent.transform());
  ASSERT_TRUE(s);
  EXPECT_TRUE(wakes.empty());
  EXPECT_EQ(s->transform().parent(), &parent.transform());
  // The position given to Instantiate is in world space: {10, 0, 5} under a parent at {10, 0, 0}
  // leaves a local offset of {0, 0, 5}.
  EXPECT_EQ(s->transform().localPosition(), (Vector3{0, 0, 5}));
  s->SetActive(true);
  EXPECT_EQ(wakes, std::vector<std::string>{"marker:Sleeper"});
  // A default-made template has nothing to build and yields null instead of an empty object.
  EXPECT_EQ(Prefab().Instantiate(), nullptr);
}

TEST_F(PrefabTest, CopiesMadeWhileASceneIsBuiltWakeWithTheScene) {
  Prefab t = Template(3);
  // Capturing `t` by reference works because LoadSceneNow runs the builder below, while this
  // test's locals are alive.
  SceneManager::SetBuildOrder({{"Level", [&](Scene&) {
                                  t.Instantiate();
                                  EXPECT_TRUE(wakes.empty());
                                }}});
  SceneManager::LoadSceneNow(0);
  EXPECT_EQ(wakes, (std::vector<std::string>{"Thing:3:Head@mine", "marker:Head"}));
  // One root only: the copy landed in the scene being built, and its head counts as a child, not
  // as a second root.
  EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), 1u);
}

// Big enough that taking it in would spread the footprint past its limit.
class Bulky : public Component {
 public:
  char payload[32 * 1024] = {};
};

TEST_F(PrefabTest, ACopyKnowsTheMemoryItsPartsOccupyTogether) {
  Prefab t("Thing", [](GameObject& root) {
    GameObject& head = Prefab::CreateChild(root, "Head");
    head.AddComponent<Marker>();
    GameObject& eye = Prefab::CreateChild(head, "Eye");
    eye.AddComponent<Marker>();
    root.AddComponent<Part>();
    root.AddComponent<Bulky>();
  });
  GameObject* root = t.Instantiate();
  ASSERT_TRUE(root);
  GameObject& head = root->transform().GetChild(0)->gameObject();
  GameObject& eye = head.transform().GetChild(0)->gameObject();
  struct Piece {
    const void* at;
    std::size_t size;
  };
  const std::vector<Piece> together = {{root, sizeof(GameObject)},
                                       {&head, sizeof(GameObject)},
                                       {&eye, sizeof(GameObject)},
                                       {root->GetComponent<Part>(), sizeof(Part)},
                                       {head.GetComponent<Marker>(), sizeof(Marker)},
                                       {eye.GetComponent<Marker>(), sizeof(Marker)}};
  EXPECT_TRUE(root->FootprintCovers(root, sizeof(GameObject)));
  // The children's memory counts for the copy's root (when the allocator put it near).
  auto address = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
  // The limits start inverted so that the first piece sets both. Addresses are compared as
  // integers because ordering pointers to unrelated objects has no defined result.
  std::uintptr_t lo = UINTPTR_MAX, hi = 0;
  for (const Piece& p : together) {
    lo = std::min(lo, address(p.at));
    hi = std::max(hi, address(p.at) + p.size);
  }
  // Where the pieces land is up to the allocator, so full coverage is demanded only if everything
  // from the lowest start to the highest end fits in 16 KiB.
  if (hi - lo <= 16 * 1024) {
    for (const Piece& p : together) EXPECT_TRUE(root->FootprintCovers(p.at, p.size));
  }
  // A part too big to lie close is left out, and the rest stays in.
  EXPECT_FALSE(root->FootprintCovers(root->GetComponent<Bulky>(), sizeof(Bulky)));
  EXPECT_TRUE(root->FootprintCovers(root, sizeof(GameObject)));
  root->PrefetchFootprint();  // a hint only: nothing to observe but that it is harmless
  // An object made outside a template covers itself and its components.
  GameObject& plain = SceneManager::CreateObject("Plain");
  auto& marker = plain.AddComponent<Marker>();
  EXPECT_TRUE(plain.FootprintCovers(&plain, sizeof(GameObject)));
  if (std::max(address(&plain), address(&marker)) - std::min(address(&plain), address(&marker)) < 8 * 1024) {
    EXPECT_TRUE(plain.FootprintCovers(&marker, sizeof(Marker)));
  }
}

TEST_F(PrefabTest, AnimatorRecordsTriggersInOrder) {
  auto& anim = SceneManager::CreateObject("a").AddComponent<Animator>();
  anim.SetTrigger("walk");
  anim.SetTrigger("jump");
  anim.SetTrigger("walk");
  EXPECT_EQ(anim.triggers(), (std::vector<std::string>{"walk", "jump", "walk"}));
  EXPECT_EQ(anim.lastTrigger(), "walk");
  // Repeated triggers are kept, not merged: "walk" appears twice in the list and counts as 2.
  EXPECT_EQ(anim.TriggerCount("walk"), 2);
}

TEST_F(PrefabTest, EffectsAndSoundsPlayForTheirLength) {
  GameObject& g = SceneManager::CreateObject("fx");
  auto& fx = g.AddComponent<ParticleSystem>();
  fx.duration = 0.5f;
  auto& sound = g.AddComponent<AudioSource>();
  sound.clipLength = 0.3f;
  EXPECT_FALSE(fx.isPlaying());
  fx.Play();
  sound.Play();
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_TRUE(sound.isPlaying());
  // Game time stands still at time scale 0; the sound goes on in real time.
  Time::SetTimeScale(0);
  // 20 frames of 0.05 s make 1 s of real time, well past the 0.3 s clip, while the effect's 0.5 s
  // have not begun to run down.
  Engine::RunFrames(20, 0.05f);
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_FALSE(sound.isPlaying());
  Time::SetTimeScale(1);
  // 11 frames give 0.55 s, one more than the duration needs, so rounding in the summed steps
  // cannot decide the outcome.
  Engine::RunFrames(11, 0.05f);
  EXPECT_FALSE(fx.isPlaying());
  EXPECT_EQ(fx.playCount(), 1);
  fx.loop = true;
  fx.Play();
  // 2 s is four times the duration, so only looping can keep the effect playing until Stop.
  Engine::RunFrames(40, 0.05f);
  EXPECT_TRUE(fx.isPlaying());
  fx.Stop();
  EXPECT_FALSE(fx.isPlaying());
}

}  // namespace
