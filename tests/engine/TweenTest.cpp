#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class TweenTest : public EngineTest {};

TEST(Ease, NamesCurvesAndEnds) {
  for (const char* name : {"Linear", "OutQuad", "InOutCubic", "OutBack", "InBack", "OutBounce", "InOutElastic"}) {
    auto ease = EaseFromName(name);
    ASSERT_TRUE(ease) << name;
    EXPECT_EQ(EaseName(*ease), name);
    EXPECT_FLOAT_EQ(EaseValue(*ease, 0.0f), 0.0f) << name;
    EXPECT_FLOAT_EQ(EaseValue(*ease, 1.0f), 1.0f) << name;
    EXPECT_FLOAT_EQ(EaseValue(*ease, -3.0f), 0.0f) << name;
    EXPECT_FLOAT_EQ(EaseValue(*ease, 7.0f), 1.0f) << name;
  }
  EXPECT_FALSE(EaseFromName("outback"));
  EXPECT_FALSE(EaseFromName(""));
  EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);  // overshoots
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);   // backs up first
}

TEST_F(TweenTest, DelayThenEasedRunReadingTheStartWhenTheDelayEnds) {
  auto& g = SceneManager::CreateObject("panel");
  auto& rt = RectTransform::Of(g);
  rt.SetAnchoredPosition({5, -100});
  int completed = 0;
  Tweens::AnchorPosY(rt, 100, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Engine::RunFrames(4, 0.1f);  // 0.4 s: still waiting
  rt.SetAnchoredPosition({5, 0});  // moved meanwhile: the tween starts from here
  Engine::RunFrames(6, 0.1f);  // 0.5 s into the run
  EXPECT_NEAR(rt.anchoredPosition().y, 50.0f, 1e-3);
  EXPECT_FLOAT_EQ(rt.anchoredPosition().x, 5.0f);
  Engine::RunFrames(5, 0.1f);
  EXPECT_NEAR(rt.anchoredPosition().y, 100.0f, 1e-4);
  EXPECT_EQ(completed, 1);
  Engine::RunFrames(5, 0.1f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingInTheNextAndDelaysHandOnTheRest) {
  auto& g = SceneManager::CreateObject("mover");
  std::vector<float> seen;
  Tweens::Value(0, 1, 1.0f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear).SetDelay(0.05f);
  Engine::Frame(0.1f);  // 0.05 s of delay, 0.05 s of run
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0], 0.05f, 1e-5);
  // Made by a completion call inside the tween step: nothing of this frame counts for it.
  float chained = -1;
  Tweens::DelayedCall(0.05f, [&] {
    Tweens::Value(0, 10, 1.0f, [&](float v) { chained = v; }).SetEase(Ease::Linear).SetLink(g);
  });
  Engine::Frame(0.1f);
  EXPECT_FLOAT_EQ(chained, -1);
  Engine::Frame(0.1f);
  EXPECT_NEAR(chained, 1.0f, 1e-4);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
  auto& g = SceneManager::CreateObject("looper");
  auto& group = g.AddComponent<CanvasGroup>();
  group.SetAlpha(0);
  int done = 0;
  Tweens::Fade(group, 1, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
  Engine::RunFrames(5, 0.05f);
  EXPECT_NEAR(group.alpha(), 0.5f, 1e-4);
  Engine::RunFrames(10, 0.05f);
  EXPECT_NEAR(group.alpha(), 0.5f, 1e-4);  // on the way back
  Engine::RunFrames(6, 0.05f);
  EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
  EXPECT_EQ(done, 1);

  g.transform().SetLocalPosition({0, 0, 0});
  Tweens::LocalMove(g.transform(), {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  Engine::RunFrames(25, 0.1f);
  EXPECT_NEAR(g.transform().localPosition().x, 2.5f, 1e-3);
  Engine::RunFrames(10, 0.1f);
  EXPECT_NEAR(g.transform().localPosition().x, 3.0f, 1e-4);

  float value = 0;
  auto forever = Tweens::Value(0, 1, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetLoops(-1);
  Engine::RunFrames(125, 0.1f);
  EXPECT_NEAR(value, 0.5f, 1e-3);
  EXPECT_TRUE(forever.IsActive());
  forever.Kill();
  EXPECT_FALSE(forever.IsActive());
}

TEST_F(TweenTest, GameTimeStandsStillAtTimeScaleZeroRealTimeDoesNot) {
  float game = 0, real = 0;
  Tweens::Value(0, 1, 1.0f, [&](float v) { game = v; }).SetEase(Ease::Linear);
  Tweens::Value(0, 1, 1.0f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(TweenUpdate::RealTime);
  Time::SetTimeScale(0);
  Engine::RunFrames(5, 0.1f);
  EXPECT_FLOAT_EQ(game, 0.0f);
  EXPECT_NEAR(real, 0.5f, 1e-4);
  Time::SetTimeScale(1);
  Engine::RunFrames(2, 0.1f);
  EXPECT_NEAR(game, 0.2f, 1e-4);
}

TEST_F(TweenTest, KillByObjectAndDestroyedTargetsStopWithoutCompleting) {
  auto& a = SceneManager::CreateObject("a");
  auto& b = SceneManager::CreateObject("b");
  int completions = 0;
  Tweens::Scale(a.transform(), {2, 2, 2}, 1.0f).OnComplete([&] { ++completions; });
  Tweens::Move(a.transform(), {0, 5, 0}, 1.0f).OnComplete([&] { ++completions; });
  Tweens::Move(b.transform(), {0, 5, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  EXPECT_EQ(Tweens::Kill(a, true), 2);  // completed: jumps to the end values
  EXPECT_EQ(completions, 2);
  EXPECT_FLOAT_EQ(a.transform().localScale().x, 2.0f);
  EXPECT_FLOAT_EQ(a.transform().position().y, 5.0f);
  Engine::RunFrames(2, 0.25f);
  EXPECT_NEAR(b.transform().position().y, 2.5f, 1e-4);
  Object::Destroy(b);
  Engine::Frame(0.1f);  // destroyed at the end of this frame
  Engine::RunFrames(10, 0.1f);
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // A value tween linked to an object stops with it as well.
  auto& c = SceneManager::CreateObject("c");
  float v = 0;
  Tweens::Value(0, 1, 1.0f, [&](float x) { v = x; }).SetLink(c);
  EXPECT_EQ(Tweens::Kill(c), 1);
  Engine::RunFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST_F(TweenTest, AResetDropsEveryTween) {
  int calls = 0;
  Tweens::DelayedCall(0.1f, [&] { ++calls; });
  Engine::Reset();
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  Engine::RunFrames(5, 0.1f);
  EXPECT_EQ(calls, 0);
  // And the system works again after it.
  Tweens::DelayedCall(0.1f, [&] { ++calls; });
  Engine::RunFrames(2, 0.1f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
