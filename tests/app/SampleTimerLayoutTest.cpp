// The sample level's timer shows the seconds as C# prints a float ("14.98333"): set in the game's
// font, each text it shows fits its box with room to spare at every window size, and the coins
// beside it never share its space; the level's buttons lie on the screen in every shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/render/SurfaceTarget.h"
#include "app/render/TextCache.h"
#include "app/scenes/SocialContent.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "samples/Dummy_GameManagerHandler.h"
#include "tests/native/NativeFixture.h"
#include "tests/support/InterfaceQueries.h"

using namespace engine;

namespace {

class SampleTimerLayoutTest : public NativeTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SampleTimerLayoutTest, EveryTimerTextFitsItsBoxAndMeetsNoOtherText) {
  const auto [w, h] = GetParam();
  engine::Screen::SetSize(w, h);
  Boot(SocialContent::BuildSampleGame);
  Engine::Frame(kFrame);
  GameObject* root = SceneManager::Find("SampleGame");
  ASSERT_NE(root, nullptr);
  auto* game = root->GetComponent<Dummy_GameManagerHandler>();
  ASSERT_NE(game, nullptr);
  // Every text the timer shows at 60 frames a second, to the first one past fifteen seconds;
  // the widest is measured.
  game->StartTimer();
  std::vector<std::string> shown;
  for (int i = 0; i < 2000 && game->isTimeStart; ++i) {
    Engine::Frame(1.0f / 60.0f);
    shown.push_back(game->text->text());
  }
  ASSERT_FALSE(game->isTimeStart) << "the sample level ends after fifteen seconds";

  auto surface = SurfaceTarget::Create(w, h);
  ASSERT_TRUE(surface) << surface.error();
  TextCache fonts((*surface)->renderer());
  ASSERT_TRUE(fonts.available()) << "no font to measure with";
  auto screenBox = [](const UIText& text) {
    const Canvas* canvas = text.gameObject().GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const Rect box = RectTransform::FrameOf(text.gameObject()).CanvasRect();
    return std::pair<Rect, float>{Rect{box.x * scale, box.y * scale, box.width * scale, box.height * scale}, scale};
  };
  const auto [timerBox, scale] = screenBox(*game->text);
  const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(game->text->fontSize) * scale)));
  std::string widest;
  int widestPx = 0, height = 0;
  for (const std::string& text : shown) {
    const auto* line = fonts.Get(text, px, 0, TextAlignment::Left);
    ASSERT_NE(line, nullptr) << text;
    if (line->width > widestPx) {
      widestPx = line->width;
      widest = text;
    }
    height = std::max(height, line->height);
  }
  EXPECT_EQ(widest.size(), 10u) << widest << ": the first tenth of a second has the longest texts";
  // A margin of a tenth of the box on each side.
  EXPECT_LE(static_cast<float>(widestPx), timerBox.width * 0.8f)
      << "\"" << widest << "\" is " << widestPx << " px in a " << timerBox.width << " px box";
  EXPECT_LE(static_cast<float>(height), timerBox.height);
  EXPECT_GE(timerBox.x, 0.0f);
  EXPECT_LE(timerBox.x + timerBox.width, static_cast<float>(w));
  const Rect coins = screenBox(*game->coins_text).first;
  const bool apart = coins.x >= timerBox.x + timerBox.width || coins.x + coins.width <= timerBox.x ||
                     coins.y >= timerBox.y + timerBox.height || coins.y + coins.height <= timerBox.y;
  EXPECT_TRUE(apart) << "the coins' box overlaps the timer's";
}

// The level's buttons (and a page's, once one is up) lie whole on the screen, apart from each
// other and from the timer and the coins, take a press at their middle, and are big enough to hit
// in a portrait window.
TEST_P(SampleTimerLayoutTest, TheLevelsButtonsLieOnTheScreenApartAndTakeTheirPress) {
  const auto [w, h] = GetParam();
  engine::Screen::SetSize(w, h);
  Boot(SocialContent::BuildSampleGame);
  Engine::Frame(kFrame);
  auto box = [](const char* name) {
    GameObject* g = SceneManager::Find(name);
    if (!g) return Rect{};
    const Canvas* canvas = g->GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const Rect r = RectTransform::FrameOf(*g).CanvasRect();
    return Rect{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
  };
  auto overlap = [](const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  auto expectPlaced = [&](const std::vector<const char*>& buttons, const std::vector<const char*>& others) {
    for (const char* name : buttons) {
      SCOPED_TRACE(name);
      const Rect r = box(name);
      ASSERT_GT(r.width, 0.0f) << "not shown";
      EXPECT_GE(r.x, 0.0f);
      EXPECT_GE(r.y, 0.0f);
      EXPECT_LE(r.x + r.width, static_cast<float>(w));
      EXPECT_LE(r.y + r.height, static_cast<float>(h));
      if (h > w) {
        EXPECT_GE(r.height, 44.0f) << "too small a target in portrait";
      }
      EXPECT_EQ(testsupport::ControlAt({r.x + r.width / 2, r.y + r.height / 2}), name);
      for (const char* other : buttons) {
        if (other != name) {
          EXPECT_FALSE(overlap(r, box(other))) << "meets " << other;
        }
      }
      for (const char* other : others) EXPECT_FALSE(overlap(r, box(other))) << "meets " << other;
    }
  };
  expectPlaced({"SamplePause", "SampleFail", "SampleReward"}, {"SampleTime", "SampleCoins"});

  SceneManager::Find("SamplePause")->GetComponent<Button>()->Click();
  Engine::Frame(kFrame);
  expectPlaced({"PageHome", "PageAgain"}, {"SampleTime", "SampleCoins", "SamplePause", "SampleFail", "SampleReward"});
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, SampleTimerLayoutTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{800, 600}, std::pair{540, 960}));

}  // namespace
