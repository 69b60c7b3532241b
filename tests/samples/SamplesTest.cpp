#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "ads/AdHooks.h"
#include "app/scenes/ServiceWiring.h"
#include "engine/GameObject.h"
#include "engine/Hook.h"
#include "engine/Time.h"
#include "engine/ui/UIText.h"
#include "samples/CrashlyticsTester.h"
#include "samples/Dummy_GameManagerHandler.h"
#include "samples/Dummy_MenuPageHandler.h"
#include "tests/native/NativeFixture.h"

using engine::GameObject;

namespace {

// The sample level as the hub's next scene: its handler with the timer and coin texts and
// the three pages.
class SamplesTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    // Old listeners go first, so that the services are connected once. The recorder must come
    // after this call, which would remove it too.
    engine::Hooks::DisconnectAll();
    ServiceWiring::Connect();
    AdHooks::SetReachedPage.Connect([this](AdHooks::Page p) { pages_.push_back(p); });
  }
  void TearDown() override {
    // The recorder holds a pointer to this fixture, so it is disconnected before the fixture is
    // destroyed.
    engine::Hooks::DisconnectAll();
    NativeTest::TearDown();
  }
  void BootLevel() {
    Boot([this](engine::Scene& s) {
      auto& root = s.CreateObject("SampleGame");
      game_ = &root.AddComponent<Dummy_GameManagerHandler>();
      game_->text = &s.CreateObject("Time").AddComponent<engine::UIText>();
      game_->coins_text = &s.CreateObject("Coins").AddComponent<engine::UIText>();
      for (const char* name : {"GameCompleted_UI", "GameFailed_UI", "pausePage_UI"}) {
        auto& page = s.CreateObject(name);
        // Pages start hidden, so Shown() is empty until the handler opens one.
        page.SetActive(false);
        game_->UI.emplace_back(page);
      }
      tester_ = &s.CreateObject("CrashlyticsTester").AddComponent<CrashlyticsTester>();
    });
  }
  // Joins the names of the visible pages in list order. Two open pages would give
  // "GameCompleted_UIGameFailed_UI", so comparing with one name also proves that the others are
  // hidden.
  std::string Shown() const {
    std::string names;
    for (auto& page : game_->UI) {
      if (page->activeSelf()) names += page->name();
    }
    return names;
  }
  int Pages(AdHooks::Page page) const { return static_cast<int>(std::count(pages_.begin(), pages_.end(), page)); }

  Dummy_GameManagerHandler* game_ = nullptr;
  CrashlyticsTester* tester_ = nullptr;
  std::vector<AdHooks::Page> pages_;
};

TEST_F(SamplesTest, TheLevelCompletesAfterFifteenSecondsWithOneInterstitialRequest) {
  BootLevel();
  EXPECT_EQ(game_->coins_text->text(), "0");
  engine::Engine::RunFrames(int(14.9f / kFrame), kFrame);
  EXPECT_EQ(Shown(), "");
  EXPECT_TRUE(game_->isTimeStart);
  // The seconds in C#'s default form of a float: seven significant digits at most.
  const std::string shown = game_->text->text();
  EXPECT_EQ(shown.find(':'), std::string::npos) << shown;
  EXPECT_NEAR(std::stod(shown), game_->elapsed(), 5e-6) << shown;
  EXPECT_LE(shown.size(), 8u) << shown;
  engine::Engine::RunFrames(20, kFrame);
  EXPECT_EQ(Shown(), "GameCompleted_UI");
  EXPECT_FALSE(game_->isTimeStart);
  EXPECT_GT(game_->elapsed(), 15.0f);
  EXPECT_EQ(Pages(AdHooks::Page::LC_page), 1);
  // Playing again starts the timer from zero with every page hidden.
  game_->playAgain();
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(game_->elapsed(), 0);
  EXPECT_TRUE(game_->isTimeStart);
}

TEST_F(SamplesTest, TheTimerShowsTheElapsedSecondsAsADecimal) {
  BootLevel();
  game_->StartTimer();
  // Steps that add up exactly, so the text is known to the digit.
  const std::pair<int, const char*> steps[] = {{1, "0.25"}, {3, "1"}, {10, "3.5"}, {46, "15"}};
  for (const auto& [frames, text] : steps) {
    engine::Engine::RunFrames(frames, 0.25f);
    EXPECT_EQ(game_->text->text(), text);
  }
  EXPECT_EQ(Shown(), "") << "15 seconds is not past 15";
  engine::Engine::RunFrames(1, 0.25f);
  EXPECT_EQ(game_->text->text(), "15.25");
  EXPECT_EQ(Shown(), "GameCompleted_UI");
}

// C#'s default text of a float ("G", seven significant digits), as the sample's timer shows it.
TEST(SampleTimerText, AFloatIsWrittenAsCSharpWritesItByDefault) {
  const std::pair<float, const char*> cases[] = {
      {3.466664f, "3.466664"},
      {3.4666643f, "3.466664"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {15.0f, "15"},
      {0.5f, "0.5"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.3333333"},
      {2.0f / 3.0f, "0.6666667"},
      {14.999999f, "15"},
      {100.25f, "100.25"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {1e7f, "1E+07"},
      {0.0001f, "0.0001"},
      {0.00001234f, "1.234E-05"},
      {-2.5f, "-2.5"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(Dummy_GameManagerHandler::DecimalText(value), text) << text;
}

TEST_F(SamplesTest, FailingShowsTheFailedPageAndItsInterstitial) {
  BootLevel();
  game_->GameFailed();
  EXPECT_EQ(Shown(), "GameFailed_UI");
  EXPECT_EQ(Pages(AdHooks::Page::LF_page), 1);
  const float at = game_->elapsed();
  engine::Engine::RunFrames(10, kFrame);
  // Frames go on running after the failure, but the timer stands still.
  EXPECT_EQ(game_->elapsed(), at);
}

TEST_F(SamplesTest, PausingTwiceRestoresTimeAndHidesEveryPage) {
  BootLevel();
  // Pause() is a toggle: the first call stops time and shows the page, and the second undoes both.
  game_->Pause();
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(Shown(), "pausePage_UI");
  const float at = game_->elapsed();
  // Frames still run at time scale 0, but they add nothing to the timer.
  engine::Engine::RunFrames(10, kFrame);
  EXPECT_EQ(game_->elapsed(), at);
  game_->Pause();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Shown(), "");
}

TEST_F(SamplesTest, AWatchedVideoAddsExactlyAHundredAndAClosedOneAddsNothing) {
  BootLevel();
  game_->ShowRewardVideo();
  // The hub is given the result directly. ShowRewardVideo() has to come first, because it leaves
  // the callback that this call uses up.
  Hub().VideoWatchedSuccessfully(true);
  EXPECT_EQ(game_->totalcoins, 100);
  EXPECT_EQ(game_->coins_text->text(), "100");
  Hub().VideoWatchedSuccessfully(true);  // the callback is used up
  EXPECT_EQ(game_->totalcoins, 100);
  game_->ShowRewardVideo();
  Hub().VideoWatchedSuccessfully(false);
  EXPECT_EQ(game_->totalcoins, 100);
  // The text then holds a message, not a number, so totalcoins is the value to rely on.
  EXPECT_EQ(game_->coins_text->text(), "Coins Not added..");
}

TEST_F(SamplesTest, TheCrashTesterRaisesOnTheFirstFrameAndThenEverySixtyOneFrames) {
  BootLevel();
  // The level scene's first frame has run in the boot.
  EXPECT_EQ(tester_->exceptionsRaised, 1);
  // The first exception came in frame 1 during the boot. Sixty more frames stay quiet, and the
  // next one, frame 62, raises the second: 1 + 61 = 62.
  engine::Engine::RunFrames(60, kFrame);
  EXPECT_EQ(tester_->exceptionsRaised, 1);
  engine::Engine::RunFrames(1, kFrame);
  EXPECT_EQ(tester_->exceptionsRaised, 2);
  EXPECT_TRUE(Logged("test exception please ignore", engine::LogLevel::Error));
}

TEST_F(SamplesTest, HomeAndPlayMoveBetweenTheSampleScenes) {
  // The entries carry only names, so the test creates the menu and game objects itself once their
  // scene is active.
  engine::SceneManager::SetBuildOrder({{"Splash", nullptr}, {"MenuScene", nullptr}, {"GameScene", nullptr}});
  engine::SceneManager::LoadSceneNow(0);
  auto& menuObject = engine::SceneManager::CreateObject("Menu");
  auto& menu = menuObject.AddComponent<Dummy_MenuPageHandler>();
  menu.Play();
  // The scene change is given one frame before the active scene is read.
  engine::Engine::Frame(kFrame);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "GameScene");
  auto& game = engine::SceneManager::CreateObject("Game").AddComponent<Dummy_GameManagerHandler>();
  game.Home();
  engine::Engine::Frame(kFrame);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MenuScene");
}

}  // namespace
