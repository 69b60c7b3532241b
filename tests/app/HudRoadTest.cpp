// What the HUD tells of the road in the game scene as the game builds it, driven on a stepped
// clock: the start delay counted down in whole seconds, the distance against the target, and
// past it the distance left to the finish line, with a bar that measures what its label says
// and the car riding on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/scenes/GameScenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIIcon.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/EnableTheme.h"
#include "game/GameDrivingHooks.h"
#include "game/GameManager.h"
#include "platform/driving/CarController.h"
#include "platform/driving/GameplayHandler.h"
#include "platform/driving/RoadPool.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class HudRoadTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameDrivingHooks::Install();  // the end point is placed by the game's reaction to the road
    Screen::SetSize(1280, 720);
    GameSceneOptions options;
    options.traffic = false;  // nothing to crash into: the car drives on at full throttle
    options.civilians = 0;
    options.zombiesPerTemplate = 0;
    options.pickups = 0;
    SceneManager::SetBuildOrder({{"GamePlay", [options](Scene& s) { GameScenes::BuildGamePlay(s, options); }}});
    SceneManager::LoadSceneNow(0);
  }
  void TearDown() override {
    GameDrivingHooks::Uninstall();
    EngineTest::TearDown();
  }
  static std::string TextOf(const std::string& object) {
    GameObject* g = SceneManager::Find(object);
    const UIText* t = g ? g->GetComponent<UIText>() : nullptr;
    return t ? t->text() : "<missing>";
  }
  static float Fill() {
    GameObject* g = SceneManager::Find("HudProgress");
    const UIImage* i = g ? g->GetComponent<UIImage>() : nullptr;
    return i ? i->fillAmount() : -1;
  }
  // How far along the distance road its car rides, 0 at the start and 1 at the flag's end.
  static float CarAlongRoad() {
    GameObject* track = SceneManager::Find("HudProgressTrack");
    GameObject* car = SceneManager::Find("HudProgressCar");
    if (!track || !car) return -1;
    const Rect road = RectTransform::FrameOf(*track).CanvasRect(), at = RectTransform::FrameOf(*car).CanvasRect();
    return (at.xMin() + at.width / 2 - road.xMin()) / road.width;
  }
  // Whether the road's finish flag is lit: the road measures the way to the finish line.
  static bool FlagLit() {
    GameObject* flag = SceneManager::Find("HudProgressFlag");
    const UIIcon* icon = flag ? flag->GetComponent<UIIcon>() : nullptr;
    return icon && icon->color.a > 0.9f;
  }
  // The finish line of the end point on the road, once it is there.
  static std::optional<float> FinishZ() {
    for (const auto& s : RoadPool::Instance->segments) {
      const EnableTheme* theme = s.Get() ? s.Get()->GetComponent<EnableTheme>() : nullptr;
      GameObject* end = theme ? theme->EndPoint.Get() : nullptr;
      if (end && end->activeSelf()) return end->transform().Find("Disablecars")->position().z;
    }
    return std::nullopt;
  }
  static constexpr float kDt = 1.0f / 30;
};

TEST_F(HudRoadTest, TheStartDelayIsCountedDownInWholeSeconds) {
  std::vector<std::string> shown;
  for (int frame = 0; frame < 6 * 30; ++frame) {
    Engine::Frame(kDt);
    const std::string now = TextOf("HudCountdown");
    if (shown.empty() || shown.back() != now) shown.push_back(now);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1", ""}));
  EXPECT_TRUE(GameplayHandler::Instance->gameStarted());
  EXPECT_EQ(TextOf("HudNotice"), "") << "\"Go!\" has come and gone";
}

// The bar measures what its label counts: the way to the target ("X m / T m"), full when the
// target is reached; then, in the finish's colour, the way on to the finish line, through
// "Finish ahead" (up long enough to be read) and "Finish N m", full only at that line.
TEST_F(HudRoadTest, TheBarAndItsLabelMeasureTheSameWayToTheTargetAndThenToTheFinishLine) {
  const float target = GameManager::instance->CurrentTarget();
  ASSERT_GT(target, 0);
  const UIImage* bar = SceneManager::Find("HudProgress")->GetComponent<UIImage>();
  const CarController* car = nullptr;
  std::optional<float> finish;
  enum Phase { kToTarget, kFinishAhead, kFinishCount } phase = kToTarget;
  float lastFill = 0, aheadSeconds = 0;
  int lastLeft = 1 << 30;
  bool sawDistance = false;
  Color targetColour{}, finishColour{};
  for (int frame = 0; frame < 120 * 30; ++frame) {
    Engine::Frame(kDt);
    car = GameplayHandler::Instance->car();
    ASSERT_NE(car, nullptr);
    const float z = car->transform().position().z;
    const std::string text = TextOf("HudDistance");
    if (!finish) finish = FinishZ();
    if (finish && z >= *finish) break;
    if (text.find(" / ") != std::string::npos) {
      ASSERT_EQ(phase, kToTarget) << "the count to the target comes back: " << text;
      // "X m / 600 m" and a bar X / 600 full.
      const int shown = std::stoi(text);
      EXPECT_NE(text.find(" / 600 m"), std::string::npos) << text;
      EXPECT_NEAR(Fill(), static_cast<float>(shown) / 600.0f, 0.01f) << text;
      EXPECT_LT(Fill(), 1.0f) << text;
      EXPECT_GE(Fill() + 1e-4f, lastFill) << text;
      targetColour = bar->color;
      sawDistance = true;
    } else if (text == "Finish ahead") {
      ASSERT_NE(phase, kFinishCount) << "\"Finish ahead\" comes back after the count to the line";
      if (phase == kToTarget) {
        EXPECT_GE(car->distance() + 1e-4f, target) << "\"Finish ahead\" before the target";
        EXPECT_GT(lastFill, 0.98f) << "the bar was full at the target";
        lastFill = 0;
      }
      phase = kFinishAhead;
      aheadSeconds += kDt;
      EXPECT_GE(Fill() + 1e-4f, lastFill);
      finishColour = bar->color;
    } else {
      // The end point is on the road: metres left to its finish line, and the bar the part of
      // the way from the target to that line that is done.
      ASSERT_EQ(text.rfind("Finish ", 0), 0u) << text;
      ASSERT_NE(phase, kToTarget) << "the count to the line without \"Finish ahead\" first";
      ASSERT_TRUE(finish);
      const int left = std::stoi(text.substr(7));
      EXPECT_NEAR(static_cast<float>(left), *finish - z, 1.01f);
      EXPECT_LE(left, lastLeft);
      lastLeft = left;
      EXPECT_LT(Fill(), 1.0f) << text;
      EXPECT_GE(Fill() + 1e-4f, lastFill) << text;
      phase = kFinishCount;
    }
    // The road's car rides where its paint ends; its flag is lit past the target.
    EXPECT_NEAR(CarAlongRoad(), Fill(), 0.002f) << text;
    EXPECT_EQ(FlagLit(), phase != kToTarget) << text;
    lastFill = Fill();
  }
  ASSERT_TRUE(finish) << "no end point was placed";
  EXPECT_TRUE(sawDistance);
  EXPECT_EQ(phase, kFinishCount) << "the count to the finish line was never shown";
  EXPECT_GE(aheadSeconds, 1.5f) << "\"Finish ahead\" was up too briefly to be read";
  EXPECT_FALSE(targetColour.r == finishColour.r && targetColour.g == finishColour.g && targetColour.b == finishColour.b)
      << "the bar looks the same measuring two different ways";
  EXPECT_GT(*finish / 1000.0f, target) << "the finish line lies beyond the target";
  Engine::Frame(kDt);
  EXPECT_EQ(TextOf("HudDistance"), "Finish 0 m");
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
}

// A kill shows what it is worth by the kill counter as it happens, a run of kills adds up, and
// the coins show what the level's kills will pay; the stored balance waits for the complete
// page.
TEST_F(HudRoadTest, AKillShowsItsWorthByTheCounterAndAddsToTheLevelsPayOut) {
  PlayerPrefs::SetInt("Currency", 120);
  Engine::Frame(kDt);
  EXPECT_EQ(TextOf("HudKillWorth"), "");
  EXPECT_EQ(TextOf("HudPayout"), "");
  struct Step {
    int kills;      // the level's kills from this moment
    float seconds;  // then this long of game time
    const char *worth, *payout;
  };
  const Step steps[] = {
      {1, 0.1f, "+50", "+50"},    // a kill
      {2, 0.5f, "+100", "+100"},  // another while the first is up: they add up
      {2, 1.3f, "", "+100"},      // gone after a moment; the pay-out stays
      {5, 0.1f, "+150", "+250"},  // three at once
  };
  for (const Step& step : steps) {
    GameManager::TotalZombiesKilled = step.kills;
    for (float t = 0; t < step.seconds; t += kDt) Engine::Frame(kDt);
    EXPECT_EQ(TextOf("HudKillWorth"), step.worth) << step.kills << " kills";
    EXPECT_EQ(TextOf("HudPayout"), step.payout) << step.kills << " kills";
  }
  EXPECT_EQ(PlayerPrefs::GetInt("Currency", 0), 120) << "the pay-out is stored by the complete page alone";
  EXPECT_EQ(TextOf("HudCoins"), "Coins 120");
  // The complete page pays the kills into the balance: the coins show it, and the pay-out is
  // not shown a second time beside them.
  GameManager::instance->ShowLevelComplete();
  for (int i = 0; i < 5; ++i) Engine::Frame(kDt);
  EXPECT_EQ(PlayerPrefs::GetInt("Currency", 0), 120 + 5 * 50);
  EXPECT_EQ(TextOf("HudCoins"), "Coins 370");
  EXPECT_EQ(TextOf("HudPayout"), "");
  // By the counter: beside or under the kills, and beside or under the coins.
  const auto rectOf = [](const char* name) { return RectTransform::FrameOf(*SceneManager::Find(name)).CanvasRect(); };
  for (const auto& [shown, by] : {std::pair{"HudKillWorth", "HudKills"}, std::pair{"HudPayout", "HudCoins"}}) {
    const Rect a = rectOf(shown), b = rectOf(by);
    const float gapX = std::max({0.0f, a.xMin() - b.xMax(), b.xMin() - a.xMax()});
    const float gapY = std::max({0.0f, a.yMin() - b.yMax(), b.yMin() - a.yMax()});
    EXPECT_LT(std::max(gapX, gapY), 60.0f) << shown << " is far from " << by;
  }
}

}  // namespace
