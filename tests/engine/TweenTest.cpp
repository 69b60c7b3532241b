/*
 * Tweens are started on objects, interface elements or plain callbacks, and frames of known length
 * are stepped so that each expected value can be worked out by hand. Most tests choose linear
 * easing, which makes progress equal to elapsed time over duration. Callbacks write into locals of
 * the test, so a tween that is still running must not be stepped after those have gone. Besides
 * plain runs, the tests cover delays, loops, time scale, killing, counters, punches and snapping.
 * Curves and number formatting are tested without the engine fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenState.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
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
    // Progress outside 0 to 1 is clamped, so a frame that runs past the end cannot carry a value
    // beyond its target.
    EXPECT_FLOAT_EQ(EaseValue(*ease, -3.0f), 0.0f) << name;
    EXPECT_FLOAT_EQ(EaseValue(*ease, 7.0f), 1.0f) << name;
  }
  // Names are matched with their case; an unknown or empty one gives an empty result.
  EXPECT_FALSE(EaseFromName("outback"));
  EXPECT_FALSE(EaseFromName(""));
  EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
  // Curves may leave the range 0 to 1 on the way, so only the progress going in is clamped, not
  // the value coming out.
  EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);  // overshoots
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);   // backs up first
}

TEST_F(TweenTest, DelayThenEasedRunReadingTheStartWhenTheDelayEnds) {
  auto& g = SceneManager::CreateObject("panel");
  auto& rt = RectTransform::Of(g);
  rt.SetAnchoredPosition({5, -100});
  int completed = 0;
  Tweens::AnchorPosY(rt, 100, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Engine::RunFrames(4, 0.1f);      // 0.4 s: still waiting
  rt.SetAnchoredPosition({5, 0});  // moved meanwhile: the tween starts from here
  Engine::RunFrames(6, 0.1f);      // 0.5 s into the run
  // After 1.0 s in all, 0.5 s of delay leave 0.5 s of run: half way from 0 to 100. Had the start
  // been read when the tween was made, it would be half way from -100, which is 0.
  EXPECT_NEAR(rt.anchoredPosition().y, 50.0f, 1e-3);
  EXPECT_FLOAT_EQ(rt.anchoredPosition().x, 5.0f);
  Engine::RunFrames(5, 0.1f);
  EXPECT_NEAR(rt.anchoredPosition().y, 100.0f, 1e-4);
  EXPECT_EQ(completed, 1);
  // Extra frames show that completion is reported once and that the finished tween has left the
  // active list.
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
  // The call is due half way through the next frame. The tween it makes gets none of the remaining
  // 0.05 s, so the frame after that brings it to 0.1 of 10, which is 1.
  Tweens::DelayedCall(
      0.05f, [&] { Tweens::Value(0, 10, 1.0f, [&](float v) { chained = v; }).SetEase(Ease::Linear).SetLink(g); });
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
  // Two loops of 0.5 s: up to 1 and back to 0. At 0.25 s and at 0.75 s the value is 0.5 both
  // times, and completion comes only after the way back.
  Tweens::Fade(group, 1, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++done; });
  Engine::RunFrames(5, 0.05f);
  EXPECT_NEAR(group.alpha(), 0.5f, 1e-4);
  Engine::RunFrames(10, 0.05f);
  EXPECT_NEAR(group.alpha(), 0.5f, 1e-4);  // on the way back
  Engine::RunFrames(6, 0.05f);
  EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
  EXPECT_EQ(done, 1);

  g.transform().SetLocalPosition({0, 0, 0});
  // Each loop starts where the last one ended, so three loops of length 1 lead to 3, and 2.5 s
  // lead to 2.5.
  Tweens::LocalMove(g.transform(), {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  Engine::RunFrames(25, 0.1f);
  EXPECT_NEAR(g.transform().localPosition().x, 2.5f, 1e-3);
  Engine::RunFrames(10, 0.1f);
  EXPECT_NEAR(g.transform().localPosition().x, 3.0f, 1e-4);

  float value = 0;
  auto forever = Tweens::Value(0, 1, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetLoops(-1);
  // 12.5 s are twelve whole loops and a half. A count of -1 never completes, so the tween has to
  // be killed by its handle.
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
  // Only the 0.2 s after the scale was restored count; the 0.5 s at scale 0 are not made up for.
  EXPECT_NEAR(game, 0.2f, 1e-4);
}

TEST_F(TweenTest, KillByObjectAndDestroyedTargetsStopWithoutCompleting) {
  auto& a = SceneManager::CreateObject("a");
  auto& b = SceneManager::CreateObject("b");
  int completions = 0;
  Tweens::Scale(a.transform(), {2, 2, 2}, 1.0f).OnComplete([&] { ++completions; });
  Tweens::Move(a.transform(), {0, 5, 0}, 1.0f).OnComplete([&] { ++completions; });
  Tweens::Move(b.transform(), {0, 5, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  // Returns how many tweens it ended. With `true` they take their end values and run their
  // completion calls; the tween on `b` is untouched and stands at 2.5 after half its time.
  EXPECT_EQ(Tweens::Kill(a, true), 2);  // completed: jumps to the end values
  EXPECT_EQ(completions, 2);
  EXPECT_FLOAT_EQ(a.transform().localScale().x, 2.0f);
  EXPECT_FLOAT_EQ(a.transform().position().y, 5.0f);
  Engine::RunFrames(2, 0.25f);
  EXPECT_NEAR(b.transform().position().y, 2.5f, 1e-4);
  Object::Destroy(b);
  Engine::Frame(0.1f);  // destroyed at the end of this frame
  Engine::RunFrames(10, 0.1f);
  // Still 2: the tween on the destroyed object was dropped without its completion call.
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // A value tween linked to an object stops with it as well.
  auto& c = SceneManager::CreateObject("c");
  float v = 0;
  Tweens::Value(0, 1, 1.0f, [&](float x) { v = x; }).SetLink(c);
  // The link is what ties a callback tween to an object, as it has no target to be found by.
  // Killed before any frame, it never writes `v`.
  EXPECT_EQ(Tweens::Kill(c), 1);
  Engine::RunFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST_F(TweenTest, AResetDropsEveryTween) {
  int calls = 0;
  Tweens::DelayedCall(0.1f, [&] { ++calls; });
  // Called before the 0.1 s are up, so the pending call must vanish rather than run late or at
  // once.
  Engine::Reset();
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  Engine::RunFrames(5, 0.1f);
  EXPECT_EQ(calls, 0);
  // And the system works again after it.
  Tweens::DelayedCall(0.1f, [&] { ++calls; });
  Engine::RunFrames(2, 0.1f);
  EXPECT_EQ(calls, 1);
}

TEST(TweenCounter, WholeNumbersWithOrWithoutSeparators) {
  const struct {
    long long value;
    bool separators;
    const char* text;
  } cases[] = {
      {0, true, "0"},
      {5, true, "5"},
      {999, true, "999"},
      {1000, true, "1,000"},
      {1234567, true, "1,234,567"},
      {-1234, true, "-1,234"},
      {1234567, false, "1234567"},
      {-9223372036854775807LL - 1, true, "-9,223,372,036,854,775,808"},
  };
  // The last case is the smallest long long, written as a subtraction because its magnitude does
  // not fit the type. Negating it would overflow, so the formatter cannot simply flip the sign and
  // format the rest.
  for (const auto& c : cases) EXPECT_EQ(Tweens::FormatCount(c.value, c.separators), c.text) << c.value;
}

TEST_F(TweenTest, ACounterWritesWholeNumbersIntoItsTextAndStopsWithIt) {
  auto& g = SceneManager::CreateObject("timer");
  auto& text = g.AddComponent<UIText>();
  int done = 0;
  Tweens::Counter(text, 5, 0, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Engine::RunFrames(3, 0.1f);   // 0.3 s of 1 s
  // The text shows the last whole number reached in the direction of counting: 3.5 on the way down
  // reads 4, and 1199.8 on the way up reads 1,199 below. Rounding to the nearest would give 1,200
  // there.
  EXPECT_EQ(text.text(), "4");  // 3.5: not yet down to 3
  Engine::RunFrames(8, 0.1f);
  EXPECT_EQ(text.text(), "0");
  EXPECT_EQ(done, 1);
  Tweens::Counter(text, 0, 2000, 1.0f).SetEase(Ease::Linear);
  Engine::RunFrames(4, 0.1f);
  // 0.5999 s of 1 s put the count at 1199.8, just short of the next whole number.
  Engine::Frame(0.1999f);
  EXPECT_EQ(text.text(), "1,199");
  Object::Destroy(g);
  Engine::Frame(0.1f);
  // The counter had about 0.3 s left, so it is gone because its text was destroyed, not because it
  // finished.
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, PunchesSwingBothWaysAndSpringBackToWhereTheyStarted) {
  auto& g = SceneManager::CreateObject("button");
  g.transform().SetLocalScale({1, 1, 1});
  Tweens::PunchScale(g.transform(), {1, 1, 0}, 1.0f, 10, 1).SetEase(Ease::Linear);
  float most = 1, least = 1;
  // 101 steps of 0.01 s go just past the 1 s duration, so the checks after the loop see the
  // settled state.
  for (int i = 0; i < 101; ++i) {
    Engine::Frame(0.01f);
    most = std::max(most, g.transform().localScale().x);
    least = std::min(least, g.transform().localScale().x);
    // The punch has no z part, so z must keep its start value throughout and not only at the end.
    EXPECT_FLOAT_EQ(g.transform().localScale().z, 1.0f);
  }
  EXPECT_GT(most, 1.9f);
  EXPECT_LT(least, 0.2f) << "elasticity 1 swings as far past the start";
  EXPECT_FLOAT_EQ(g.transform().localScale().x, 1.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // Elasticity 0 never goes past the start.
  EXPECT_FLOAT_EQ(detail::PunchShape(0.075f, 10, 0.0f), 0.0f);
  EXPECT_LT(detail::PunchShape(0.075f, 10, 1.0f), -0.9f);
  // With ten swings over the run, 0.025 is a quarter of a swing, the first peak, and 0.075 is the
  // opposite one. The expected 0.975 is 1 - 0.025: the swing has already begun to die down.
  EXPECT_NEAR(detail::PunchShape(0.025f, 10, 1.0f), 0.975f, 1e-4);

  auto& panel = SceneManager::CreateObject("panel");
  auto& rt = RectTransform::Of(panel);
  rt.SetAnchoredPosition({10, 20});
  Tweens::PunchAnchorPos(rt, {30, 0}, 0.5f, 10, 1, true);
  Engine::Frame(0.05f);
  EXPECT_EQ(rt.anchoredPosition().x, std::round(rt.anchoredPosition().x)) << "snapped";
  // The start value 10 is whole as well, so the check for snapping would pass on a panel that
  // never moved; this one rules that out.
  EXPECT_NE(rt.anchoredPosition().x, 10.0f);
  Engine::RunFrames(10, 0.05f);
  EXPECT_FLOAT_EQ(rt.anchoredPosition().x, 10.0f);
  EXPECT_FLOAT_EQ(rt.anchoredPosition().y, 20.0f);
}

TEST_F(TweenTest, SnappingAndCanvasMoves) {
  auto& canvas = SceneManager::CreateObject("canvas");
  canvas.AddComponent<Canvas>();
  auto& item = SceneManager::CreateObject("item");
  item.transform().SetParent(&canvas.transform(), false);
  auto& rt = RectTransform::Of(item);
  // With both anchors on the same corner the anchored position equals the canvas position here, as
  // the assertion below confirms before the canvas move relies on it.
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetAnchoredPosition({200, 100});
  ASSERT_FLOAT_EQ(rt.canvasPosition().x, 200.0f);
  Tweens::CanvasMove(rt, {-1500, 100}, 1.0f).SetEase(Ease::Linear);
  Engine::RunFrames(2, 0.25f);
  // The way from 200 to -1500 is 1700 long; half of it leads to -650.
  EXPECT_NEAR(rt.canvasPosition().x, 200 - 1700 * 0.5f, 1e-2);
  Engine::RunFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(rt.canvasPosition().x, -1500.0f);
  Tweens::AnchorPos(rt, {0, 0}, 1.0f, true).SetEase(Ease::Linear);
  // Unsnapped, a third of the way from -1500 to 0 would be about -1000.5, so a whole number here
  // comes from snapping.
  Engine::Frame(0.333f);
  EXPECT_FLOAT_EQ(rt.anchoredPosition().x, std::round(rt.anchoredPosition().x));
  // Ends the snapping tween first, or two tweens would write the same position.
  Tweens::Kill(item);
  // A target of 1 leaves a fraction after a quarter of the run from either rounding of the start:
  // -1000 leads to -749.75 and -1001 to -750.5.
  Tweens::AnchorPos(rt, {1, 0}, 1.0f).SetEase(Ease::Linear);  // no snapping by default
  Engine::Frame(0.25f);
  EXPECT_NE(rt.anchoredPosition().x, std::round(rt.anchoredPosition().x));
}

TEST_F(TweenTest, StepCallsAfterEveryLoopAndADelayBeforeEachLoop) {
  auto& g = SceneManager::CreateObject("glow");
  g.transform().SetLocalPosition({0, 0, 0});
  int steps = 0;
  // 0.5 s wait, 1 s sweep, again and again.
  Tweens::LocalMove(g.transform(), {10, 0, 0}, 1.0f)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f, true)
      .SetLoops(-1)
      .OnStepComplete([&] {
        ++steps;
        // Puts the object back after the sweep has written its end value, so it rests at 0 during
        // the next delay instead of at 10.
        g.transform().SetLocalPosition({0, 0, 0});
      });
  Engine::RunFrames(4, 0.1f);
  EXPECT_FLOAT_EQ(g.transform().localPosition().x, 0.0f);  // still waiting
  Engine::RunFrames(6, 0.1f);                              // 1.0 s: half way
  EXPECT_NEAR(g.transform().localPosition().x, 5.0f, 1e-3);
  // The first loop ends at 1.5 s (0.5 s wait and 1 s sweep), which leaves 0.1 s inside the second
  // wait.
  Engine::RunFrames(6, 0.1f);  // 1.6 s: the first sweep ended, waiting again at the start
  EXPECT_EQ(steps, 1);
  EXPECT_FLOAT_EQ(g.transform().localPosition().x, 0.0f);
  // The second sweep began at 2.0 s, because the delay is repeated before each loop.
  Engine::RunFrames(9, 0.1f);  // 2.5 s: half way through the second sweep
  EXPECT_NEAR(g.transform().localPosition().x, 5.0f, 1e-3);
  Engine::Frame(0.3f);
  Engine::Frame(0.3f);
  Engine::Frame(0.3f);  // 3.4 s: a long frame can end a loop and wait into the next
  // The second sweep ended at 3.0 s, inside a 0.3 s frame, and the third wait lasts until 3.5 s.
  EXPECT_EQ(steps, 2);
  // An endless tween has to be killed, or it would go on moving the object and counting steps
  // during the frames below.
  Tweens::Kill(g);

  // A counted tween: the step call runs for each loop, the last one before completion.
  std::vector<std::string> calls;
  Tweens::Value(0, 1, 0.2f, [](float) {}).SetLoops(3).OnStepComplete([&] { calls.push_back("step"); }).OnComplete([&] {
    calls.push_back("done");
  });
  // Three loops of 0.2 s need three frames; the fourth shows that nothing is called after
  // completion.
  Engine::RunFrames(4, 0.2f);
  EXPECT_EQ(calls, (std::vector<std::string>{"step", "step", "step", "done"}));
}

}  // namespace
