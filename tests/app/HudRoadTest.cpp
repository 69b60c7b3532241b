// What the HUD tells of the road in the game scene as the game builds it, driven on a stepped
// clock: the start delay counted down in whole seconds, the distance against the target, and
// once the end point is on the road the distance left to its finish line, with the bar full
// only there.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/scenes/GameScenes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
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

TEST_F(HudRoadTest, AfterTheTargetTheHudCountsDownToTheFinishLineWhereTheBarIsFull) {
  const float target = GameManager::instance->CurrentTarget();
  ASSERT_GT(target, 0);
  const CarController* car = nullptr;
  std::optional<float> finish;
  float lastFill = 0;
  int lastLeft = 1 << 30;
  bool sawDistance = false, sawCount = false;
  for (int frame = 0; frame < 120 * 30; ++frame) {
    Engine::Frame(kDt);
    car = GameplayHandler::Instance->car();
    ASSERT_NE(car, nullptr);
    const float z = car->transform().position().z;
    const std::string text = TextOf("HudDistance");
    EXPECT_GE(Fill() + 1e-4f, lastFill) << "the bar never goes back, at " << text;
    lastFill = Fill();
    if (!finish) finish = FinishZ();
    if (!finish) {
      // Before the end point: the distance against the target, never a full bar.
      if (car->distance() < target) {
        EXPECT_NE(text.find(" / 600 m"), std::string::npos) << text;
        sawDistance = true;
      } else {
        EXPECT_EQ(text, "Finish ahead");
      }
      EXPECT_LT(Fill(), 0.99f) << text;
      continue;
    }
    if (z >= *finish) break;
    // The end point is on the road: metres left to its finish line, a bar not yet full.
    ASSERT_EQ(text.rfind("Finish ", 0), 0u) << text;
    const int left = std::stoi(text.substr(7));
    EXPECT_NEAR(static_cast<float>(left), *finish - z, 1.01f);
    EXPECT_LE(left, lastLeft);
    lastLeft = left;
    sawCount = true;
    EXPECT_LT(Fill(), 1.0f);
  }
  ASSERT_TRUE(finish) << "no end point was placed";
  EXPECT_TRUE(sawDistance);
  EXPECT_TRUE(sawCount);
  EXPECT_GT(*finish / 1000.0f, target) << "the finish line lies beyond the target";
  Engine::Frame(kDt);
  EXPECT_EQ(TextOf("HudDistance"), "Finish 0 m");
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
}

}  // namespace
