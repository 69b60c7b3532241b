// A visual follows the animator and the particle effect of its object frame by frame, and
// keeps following the right ones when the object's components change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneManager.h"
#include "engine/render/Visual.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.1f;

class VisualTest : public EngineTest {
 protected:
  Visual& PosedVisual(GameObject& g) {
    auto& v = g.AddComponent<Visual>();
    v.poses = {{"die", Visual::Motion::Fall}, {"jump", Visual::Motion::Hop}};
    return v;
  }
};

TEST_F(VisualTest, PosesFollowTheLastTriggerAndRestartOnARepeat) {
  GameObject& g = SceneManager::CreateObject("actor");
  auto& animator = g.AddComponent<Animator>();
  Visual& v = PosedVisual(g);
  Engine::Frame(kFrame);
  EXPECT_EQ(v.CurrentPose(), nullptr);

  animator.SetTrigger("jump");
  Engine::Frame(kFrame);
  ASSERT_NE(v.CurrentPose(), nullptr);
  EXPECT_EQ(v.state(), "jump");
  Engine::RunFrames(3, kFrame);
  EXPECT_NEAR(v.stateFor(), 3 * kFrame, 1e-4);

  animator.SetTrigger("jump");
  Engine::Frame(kFrame);
  EXPECT_NEAR(v.stateFor(), 0.0f, 1e-4) << "the same trigger again starts the pose anew";
}

TEST_F(VisualTest, FollowsAnAnimatorAddedLaterAndTheNextOneWhenTheFirstIsDestroyed) {
  GameObject& g = SceneManager::CreateObject("actor");
  Visual& v = PosedVisual(g);
  Engine::Frame(kFrame);

  auto& first = g.AddComponent<Animator>();
  first.SetTrigger("jump");
  Engine::Frame(kFrame);
  EXPECT_EQ(v.state(), "jump") << "an animator added after the visual is followed";

  auto& second = g.AddComponent<Animator>();
  Object::Destroy(first);
  second.SetTrigger("die");
  Engine::Frame(kFrame);  // the visual follows the second in this frame; the first goes at its end
  EXPECT_EQ(v.state(), "die");
  second.SetTrigger("jump");
  Engine::Frame(kFrame);
  EXPECT_EQ(v.state(), "jump");

  Object::Destroy(second);
  Engine::Frame(kFrame);
  Engine::Frame(kFrame);
  EXPECT_EQ(v.state(), "jump") << "with no animator left the last state stays";
}

TEST_F(VisualTest, AnEffectVisualShowsWhileAnEffectAddedLaterPlays) {
  GameObject& g = SceneManager::CreateObject("effect");
  auto& v = g.AddComponent<Visual>();
  v.show = Visual::Show::WhileEffectPlays;
  Engine::Frame(kFrame);
  EXPECT_FALSE(v.visibleNow());

  auto& fx = g.AddComponent<ParticleSystem>();
  fx.duration = 0.25f;
  fx.Play();
  Engine::Frame(kFrame);
  EXPECT_TRUE(v.visibleNow());
  Engine::RunFrames(3, kFrame);
  EXPECT_FALSE(v.visibleNow());

  Object::Destroy(fx);
  Engine::Frame(kFrame);
  auto& again = g.AddComponent<ParticleSystem>();
  again.Play();
  Engine::Frame(kFrame);
  EXPECT_TRUE(v.visibleNow()) << "the replacement effect is followed";
}

}  // namespace

// The list of shown visuals keeps the order they were shown in while many are hidden,
// destroyed and shown again (a shown-again visual goes last), and never lists a gone one.
TEST_F(VisualTest, TheShownListKeepsItsOrderThroughHidesDestroysAndReshows) {
  std::vector<GameObject*> objects;
  std::vector<Visual*> visuals;
  for (int i = 0; i < 6; ++i) {
    GameObject& g = SceneManager::CreateObject("v" + std::to_string(i));
    objects.push_back(&g);
    visuals.push_back(&g.AddComponent<Visual>());
  }
  auto listed = [] { return std::vector<Visual*>(Visual::All().begin(), Visual::All().end()); };
  EXPECT_EQ(listed(), visuals);

  objects[1]->SetActive(false);
  objects[3]->SetActive(false);
  visuals[4]->SetEnabled(false);
  EXPECT_EQ(listed(), (std::vector<Visual*>{visuals[0], visuals[2], visuals[5]}));

  objects[3]->SetActive(true);
  objects[1]->SetActive(true);
  EXPECT_EQ(listed(), (std::vector<Visual*>{visuals[0], visuals[2], visuals[5], visuals[3], visuals[1]}));

  // Hiding again after the list was read, then a destroy, then a show.
  objects[2]->SetActive(false);
  Object::Destroy(*objects[0]);
  Engine::Frame(kFrame);
  visuals[4]->SetEnabled(true);
  EXPECT_EQ(listed(), (std::vector<Visual*>{visuals[5], visuals[3], visuals[1], visuals[4]}));

  Engine::Reset();
  EXPECT_TRUE(Visual::All().empty());
}
