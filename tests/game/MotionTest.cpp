// The interface motion components and the page transitions, on a stepped clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/Buttoninteractionscript.h"
#include "game/EffectButtonGlow.h"
#include "game/Tween_UI.h"
#include "game/UIitemanimation.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Each test starts in a newly loaded scene holding one canvas and moves the clock by hand:
// Engine::RunFrames(n, dt) advances it by n * dt seconds. The checks between runs therefore fall
// at known points of each animation's timeline.
class MotionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The build order has to be in place before LoadSceneNow(0), since the 0 is an index into that
    // list.
    SceneManager::SetBuildOrder({{"GamePlay", nullptr}});
    SceneManager::LoadSceneNow(0);
    GameObject& c = SceneManager::CreateObject("Canvas");
    c.AddComponent<Canvas>();
    canvas_ = &c;
  }

  // An interface item at canvas position `at`, hidden, with an entry animation not yet awake.
  UIitemanimation& Item(Vector2 at) {
    GameObject& g = SceneManager::CreateObject("Item");
    g.transform().SetParent(&canvas_->transform(), false);
    auto& rt = RectTransform::Of(g);
    // With both anchors on the parent's zero corner, the anchored position counts from that
    // corner, so the value set next is the canvas position that At() reads back.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetAnchoredPosition(at);
    g.AddComponent<UIImage>();
    // The object is switched off before the animation is added, so a test can still set the public
    // fields; the entry begins when the test calls SetActive(true).
    g.SetActive(false);
    return g.AddComponent<UIitemanimation>();
  }

  static Vector2 At(const Component& c) { return RectTransform::Of(c.gameObject()).canvasPosition(); }

  GameObject* canvas_ = nullptr;
};

TEST_F(MotionTest, AMovingItemStartsBeyondTheEdgeAndSlidesBackAfterItsDelays) {
  using Dir = UIitemanimation::Moveanimationdirection;
  struct Case {
    Dir direction;
    Vector2 away;
  };
  // Only one coordinate is replaced, by plus or minus 1500, and the other is kept: from (200,
  // 300), Left starts at (-1500, 300). The 1500 is a position, not an offset, which would have
  // given -1300.
  const Case cases[] = {
      {Dir::Left, {-1500, 300}}, {Dir::Right, {1500, 300}}, {Dir::Up, {200, 1500}}, {Dir::Down, {200, -1500}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    UIitemanimation& item = Item({200, 300});
    item.Currentanimationtype = UIitemanimation::Animationtype::Move;
    item.Currentanimationmovedirection = c.direction;
    item.Delayvalue = 0.5f;
    item.gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(At(item).x, c.away.x);
    EXPECT_FLOAT_EQ(At(item).y, c.away.y);
    Engine::RunFrames(11, 0.05f);  // 0.55 s: 0.1 s before the start, then 0.5 s of delay
    EXPECT_FLOAT_EQ(At(item).x, c.away.x);
    Engine::RunFrames(3, 0.05f);  // 0.70 s: on its way
    // Only one axis moves, so the sum of both coordinates serves all four directions. For Left it
    // runs from -1200 at the start to 200 + 300 = 500 at rest, and midway it must equal neither.
    EXPECT_NE(At(item).x + At(item).y, c.away.x + c.away.y);
    EXPECT_NE(At(item).x + At(item).y, 500.0f);
    Engine::RunFrames(10, 0.05f);  // 1.20 s
    EXPECT_NEAR(At(item).x, 200.0f, 1e-3);
    EXPECT_NEAR(At(item).y, 300.0f, 1e-3);
    Object::Destroy(item.gameObject());
    // A frame follows the Destroy so that the old item is dealt with before the next direction
    // builds its own.
    Engine::Frame(0.05f);
  }
}

TEST_F(MotionTest, AScaleItemHiddenBeforeItsEntryRestsAtItsScaleAndNeverAnimates) {
  // No animation type is set, so this test also relies on scaling being the component's default.
  UIitemanimation& item = Item({0, 0});
  item.transform().SetLocalScale({2, 2, 1});
  item.gameObject().SetActive(true);
  // Activation sets the scale to 0 at once, so the component has to remember the resting scale of
  // 2 before it overwrites it.
  EXPECT_FLOAT_EQ(item.transform().localScale().x, 0.0f);
  Engine::RunFrames(2, 0.05f);
  item.gameObject().SetActive(false);
  EXPECT_FLOAT_EQ(item.transform().localScale().x, 2.0f);
  // Two more seconds pass, longer than the whole entry takes, so an entry that was still pending
  // when the item was hidden would show up here.
  Engine::RunFrames(40, 0.05f);
  EXPECT_FLOAT_EQ(item.transform().localScale().x, 2.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // Shown again, it grows from nothing back to its resting scale (overshooting on the way).
  item.gameObject().SetActive(true);
  // The overshoot lasts only part of the run, so the peak over 24 frames (1.2 s) is kept instead
  // of testing one chosen frame.
  float most = 0;
  for (int i = 0; i < 24; ++i) {
    Engine::Frame(0.05f);
    most = std::max(most, item.transform().localScale().x);
  }
  EXPECT_GT(most, 2.0f);
  EXPECT_NEAR(item.transform().localScale().x, 2.0f, 1e-4);
  EXPECT_FLOAT_EQ(item.transform().localScale().z, 1.0f);
}

TEST_F(MotionTest, AFadingItemEndsOpaqueWhiteWhateverItsColour) {
  UIitemanimation& item = Item({0, 0});
  item.Currentanimationtype = UIitemanimation::Animationtype::Alpha;
  item.Delayvalue = 0;
  auto& image = *item.gameObject().GetComponent<UIImage>();
  // The half-transparent red is there to be lost: the entry starts from transparent black and ends
  // at opaque white, so it neither keeps nor restores the image's own colour.
  image.color = Color(1, 0, 0, 0.5f);
  item.gameObject().SetActive(true);
  EXPECT_EQ(image.color, Color(0, 0, 0, 0));
  Engine::RunFrames(12, 0.05f);
  EXPECT_EQ(image.color, Color(1, 1, 1, 1));
}

TEST_F(MotionTest, TheGlowSweepsWaitsAtTheStartAndStopsWhenHidden) {
  GameObject& g = SceneManager::CreateObject("Glow");
  g.transform().SetParent(&canvas_->transform(), false);
  RectTransform::Of(g);
  g.SetActive(false);
  auto& glow = g.AddComponent<EffectButtonGlow>();
  glow.mPosStart = {-100, 0, 0};
  glow.mPosEnd = {100, 0, 0};
  glow.mTime = 1;
  // One round is 0.5 s of waiting plus 1 s of sweep. The first sweep runs from 0.5 to 1.5 s, the
  // next wait lasts until 2.0 s, and the second sweep is half way at 2.5 s.
  glow.mDelay = 0.5f;
  g.SetActive(true);
  auto x = [&] { return RectTransform::Of(g).anchoredPosition().x; };
  Engine::RunFrames(4, 0.1f);
  EXPECT_FLOAT_EQ(x(), -100.0f);
  Engine::RunFrames(6, 0.1f);  // 1.0 s: half way along the sweep, at an even pace
  EXPECT_NEAR(x(), 0.0f, 1e-3);
  Engine::RunFrames(7, 0.1f);  // 1.7 s: back at the start, waiting
  EXPECT_NEAR(x(), -100.0f, 1e-3);
  Engine::RunFrames(8, 0.1f);  // 2.5 s: the second sweep half way
  EXPECT_NEAR(x(), 0.0f, 1e-3);
  // Hiding comes in mid-sweep, at x = 0, so the next check shows that the position is put back at
  // once, without a frame, and that the repeating tween is gone.
  g.SetActive(false);
  EXPECT_FLOAT_EQ(x(), -100.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(MotionTest, AButtonPunchSpringsBackEvenWhenPressedAgainMidway) {
  GameObject& g = SceneManager::CreateObject("Button");
  g.transform().SetParent(&canvas_->transform(), false);
  auto& button = g.AddComponent<Button>();
  auto& punch = g.AddComponent<Buttoninteractionscript>();
  punch.Scalevaluenew = 0.2f;
  button.Click();
  Engine::Frame(0.02f);
  EXPECT_NE(g.transform().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(g.transform().localScale().z, 1.0f);
  // The scale is already off 1 here. If the second punch took the current scale as its resting
  // one, the button would settle at the wrong size, and the exact 1.0 below would fail.
  button.Click();  // mid-punch
  Engine::RunFrames(8, 0.02f);
  EXPECT_FLOAT_EQ(g.transform().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(g.transform().localScale().y, 1.0f);
  button.Click();
  Engine::Frame(0.02f);
  // This hides the button one frame into a third punch; no frame follows, so the scale must be
  // restored by the hiding itself.
  g.SetActive(false);
  EXPECT_EQ(g.transform().localScale(), Vector3(1, 1, 1));
}

// One page goes through all the transitions in turn, and each part starts from the state the last
// one left, such as hidden or with alpha 0. Reordering the parts changes what they test.
TEST_F(MotionTest, PageTransitions) {
  GameObject& tweens = SceneManager::CreateObject("Tween_UI");
  Tween_UI& ui = tweens.AddComponent<Tween_UI>();
  ASSERT_EQ(Tween_UI::Instance, &ui);
  GameObject& page = SceneManager::CreateObject("Page");
  page.transform().SetParent(&canvas_->transform(), false);
  auto& rt = RectTransform::Of(page);

  // Out: hidden after 0.2 s of real time, though the game stands still and d is longer.
  ui.TweenerIn1(page, 0.5f);
  Engine::RunFrames(6, 0.1f);
  EXPECT_FLOAT_EQ(page.GetComponent<CanvasGroup>()->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(page.transform().localScale().x, 1.0f);
  Time::SetTimeScale(0);
  ui.TweenerOut1(page, 1.0f);
  Engine::RunFrames(1, 0.1f);
  EXPECT_TRUE(page.activeSelf());
  // That makes 0.3 s of real time, past the 0.2 s limit, while the game clock has not moved.
  Engine::RunFrames(2, 0.1f);
  EXPECT_FALSE(page.activeSelf());
  EXPECT_FLOAT_EQ(page.transform().localScale().x, 1.0f) << "its game-time tweens have not moved";
  Time::SetTimeScale(1);
  // The tweens frozen by the zero time scale would run on once it is 1 again and disturb the page
  // during the next transitions.
  Tweens::KillAll();

  // In from the side, slow to start (in-quint).
  ui.TweenInSide(page, 1.0f, {0, 0}, {-800, 0});
  EXPECT_TRUE(page.activeSelf());
  Engine::RunFrames(5, 0.1f);
  // Half way through, in-quint gives 0.5^5 = 0.03125, so the page has covered just 25 of its 800
  // units and stands at -775.
  EXPECT_NEAR(rt.anchoredPosition().x, -800 + 800 * 0.03125f, 1e-2);
  Engine::RunFrames(6, 0.1f);
  EXPECT_FLOAT_EQ(rt.anchoredPosition().x, 0.0f);

  // Pulse: up to 1.5 and back.
  ui.TweenScaleSmall(page, 0.5f);
  Engine::RunFrames(5, 0.1f);
  EXPECT_FLOAT_EQ(page.transform().localScale().x, 1.5f);
  Engine::RunFrames(6, 0.1f);
  EXPECT_FLOAT_EQ(page.transform().localScale().x, 1.0f);

  // Punch: back where it was.
  rt.SetAnchoredPosition({10, 10});
  ui.TwwenPunch(page, 0.5f, {40, 0, 0});
  Engine::Frame(0.05f);
  EXPECT_NE(rt.anchoredPosition().x, 10.0f);
  Engine::RunFrames(10, 0.1f);
  EXPECT_FLOAT_EQ(rt.anchoredPosition().x, 10.0f);

  // Fade out: hidden d seconds of real time later.
  ui.AlphaFadeOut(page, 0.5f);
  Engine::RunFrames(4, 0.1f);
  EXPECT_TRUE(page.activeSelf());
  Engine::RunFrames(2, 0.1f);
  EXPECT_FALSE(page.activeSelf());
  EXPECT_FLOAT_EQ(page.GetComponent<CanvasGroup>()->alpha(), 0.0f);

  // Top: faded in while it moves from its start to its end.
  ui.TwwenTop(page, 0.5f, {0, 400}, {0, 0});
  EXPECT_FLOAT_EQ(rt.anchoredPosition().y, 400.0f);
  Engine::RunFrames(6, 0.1f);
  EXPECT_FLOAT_EQ(rt.anchoredPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(page.GetComponent<CanvasGroup>()->alpha(), 1.0f);

  // A page destroyed mid-transition stops its tweens.
  ui.TweenerOut1(page, 1.0f);
  Object::Destroy(page);
  Engine::RunFrames(5, 0.1f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
