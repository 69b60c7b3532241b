// The number the window compares to decide whether the world's picture changed: it changes with
// anything the world view draws differently, and holds while nothing moves, however long game
// time runs on (a pose or a burst that has played out stands still).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/render/WorldSignature.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneManager.h"
#include "engine/render/Visual.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class WorldSignatureTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    view_.position = {0, 6, -12};
    view_.rotation = Quaternion::Euler(18, 0, 0);
    view_.fieldOfView = 50;
    box_ = &SceneManager::CreateObject("Box");
    box_->transform().SetPosition({0, 0, 10});
    box_->AddComponent<Visual>().color = Color(1, 0, 0, 1);
    zombie_ = &SceneManager::CreateObject("Zombie");
    zombie_->transform().SetPosition({4, 0, 20});
    zombie_->AddComponent<Animator>();
    auto& figure = zombie_->AddComponent<Visual>();
    figure.shape = Visual::Shape::Figure;
    figure.poses = {{"jump", Visual::Motion::Hop, 0.5f, 1.0f}};
    blood_ = &SceneManager::CreateObject("Blood");
    blood_->transform().SetPosition({-4, 0, 15});
    blood_->AddComponent<ParticleSystem>().duration = 0.8f;  // the pool lies a while after the drops
    auto& burst = blood_->AddComponent<Visual>();
    burst.shape = Visual::Shape::Burst;
    burst.show = Visual::Show::WhileEffectPlays;
    burst.seconds = 0.6f;
    Step();
  }
  static void Step() { Engine::Frame(0.02f); }
  std::uint64_t Now() const { return WorldSignature::Of(view_); }
  // Whether the picture holds still over the next frames.
  bool StaysStill(int frames = 10) {
    const std::uint64_t before = Now();
    for (int i = 0; i < frames; ++i) {
      Step();
      if (Now() != before) return false;
    }
    return true;
  }

  WorldView::View view_;
  GameObject* box_ = nullptr;
  GameObject* zombie_ = nullptr;
  GameObject* blood_ = nullptr;
};

TEST_F(WorldSignatureTest, ChangesWithWhatIsDrawnAndHoldsWhileNothingMoves) {
  EXPECT_TRUE(StaysStill()) << "game time runs on over a still world";
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"the camera moves", [this] { view_.position.z += 0.1f; }},
      {"the camera widens", [this] { view_.fieldOfView += 1; }},
      {"an object moves", [this] { box_->transform().SetPosition({0.05f, 0, 10}); }},
      {"an object turns", [this] { box_->transform().SetRotation(Quaternion::Euler(0, 5, 0)); }},
      {"a colour changes", [this] { box_->GetComponent<Visual>()->color = Color(0, 1, 0, 1); }},
      {"a label changes", [this] { box_->GetComponent<Visual>()->label = "AMMO"; }},
      {"an object goes", [this] { box_->SetActive(false); }},
      {"an object comes", [this] { box_->SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const std::uint64_t before = Now();
    c.apply();
    Step();
    EXPECT_NE(Now(), before);
    EXPECT_TRUE(StaysStill()) << "still again after the change";
  }
}

TEST_F(WorldSignatureTest, APoseOrABurstChangesThePictureUntilItHasPlayedOut) {
  struct Case {
    const char* what;
    std::function<void()> start;
    float seconds;
  };
  const Case cases[] = {
      {"a hop", [this] { zombie_->GetComponent<Animator>()->SetTrigger("jump"); }, 0.5f},
      {"a burst", [this] { blood_->GetComponent<ParticleSystem>()->Play(); }, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.start();
    const int frames = static_cast<int>(c.seconds / 0.02f) - 2;
    int changes = 0;
    std::uint64_t last = Now();
    for (int i = 0; i < frames; ++i) {
      Step();
      changes += Now() != last;
      last = Now();
    }
    EXPECT_GE(changes, frames - 2) << "every frame of the motion is a new picture";
    for (int i = 0; i < 20; ++i) Step();  // the burst's effect ends: its pool goes
    EXPECT_TRUE(StaysStill(30)) << "played out";
  }
}

}  // namespace
