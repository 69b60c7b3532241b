// Where presses land on the level's result and pause pages as the scene content builds them,
// and what each press leads to. Pixel-free: hits come from the engine's raycaster.

#include <gtest/gtest.h>

#include <string>

#include "app/scenes/HudView.h"
#include "app/scenes/LevelPages.h"
#include "data/GameDataHandler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIIcon.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIText.h"
#include "game/GameManager.h"
#include "hub/ConfigJson.h"
#include "hub/ServerDataHandler.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InterfaceQueries.h"
#include "tests/support/UiElement.h"

using namespace engine;
using testsupport::ControlAt;

namespace {

class LevelPagesLayoutTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(1280, 720);
    Time::SetTimeScale(1);
    // The level manager, the HUD and the pages, as the game scene has them.
    SceneManager::SetBuildOrder({{"GamePlay",
                                  [](Scene& s) {
                                    auto& manager = s.CreateObject("GameManager").AddComponent<GameManager>();
                                    manager.TargetDistance = {0.3f, 0.6f, 0.9f};
                                    s.CreateObject("HUD").AddComponent<HudView>();
                                    LevelPages::Build(s, manager);
                                  }},
                                 {"MainMenu", nullptr}});
    SceneManager::LoadSceneNow(0);
    auto& events = SceneManager::CreateObject("EventSystem");
    events.AddComponent<EventSystem>();
    SceneManager::DontDestroyOnLoad(events);
    Step();
  }

  static void Step() { Engine::Frame(1.0f / 60); }
  static void Wait(float seconds) { Engine::RunFrames(static_cast<int>(seconds * 60), 1.0f / 60); }
  static void Tap(Vector2 p) { ui_test::Tap(p, Step); }
  static bool Showing(const std::string& name) {
    GameObject* g = SceneManager::Find(name);
    return g && g->activeInHierarchy();
  }
  // Frames until a scene load has happened; true when one did.
  static bool Loaded() {
    int loads = 0;
    auto c = SceneManager::sceneLoaded().Connect([&](Scene&) { ++loads; });
    Step();
    return loads > 0;
  }

  // The HUD's pause control: 56 × 56, 20 in from the right in the middle of the top bar.
  static constexpr Vector2 kPause{1280 - 48, 720 - 35};
};

TEST_F(LevelPagesLayoutTest, ThePauseControlOpensThePausePageWhoseButtonsResumeRetryOrLeave) {
  Tap(kPause);
  ASSERT_TRUE(Showing("PausePage"));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  // The page's panel: 520 × 520 in the middle, its buttons 320 × 80 stacked.
  EXPECT_EQ(ControlAt({640, 460}), "ResumeButton");
  EXPECT_EQ(ControlAt({640, 360}), "PauseRetryButton");
  EXPECT_EQ(ControlAt({640, 260}), "PauseMainMenuButton");
  EXPECT_EQ(ControlAt({640, 160}), "PauseOptionsButton");
  EXPECT_EQ(ControlAt({640 + 170, 460}), "") << "beside the buttons";
  EXPECT_EQ(ControlAt(kPause), "") << "the page covers the HUD";
  // The options page opens over the pause page and closes back to it, the game still paused.
  Tap({640, 160});
  ASSERT_TRUE(Showing("OptionsPage"));
  EXPECT_EQ(ControlAt({640, 460}), "") << "the options page covers the pause page";
  Tap({640, 126});  // its close button, under the panel's tallest tab
  EXPECT_FALSE(Showing("OptionsPage"));
  EXPECT_TRUE(Showing("PausePage"));
  EXPECT_EQ(Time::timeScale(), 0.0f);
  Tap({640, 460});
  EXPECT_FALSE(Showing("PausePage"));
  EXPECT_EQ(Time::timeScale(), 1.0f) << "resume restarts the clock";

  Input::PressKey(KeyCode::P);
  Step();
  ASSERT_TRUE(Showing("PausePage")) << "P presses the pause control";
  Input::PressKey(KeyCode::Return);
  Step();
  EXPECT_FALSE(Showing("PausePage")) << "Return resumes";
  EXPECT_EQ(Time::timeScale(), 1.0f);

  Tap(kPause);
  Input::SetMousePosition({640, 360});
  Input::SetMouseButton(0, true);
  Step();
  Input::SetMouseButton(0, false);
  EXPECT_TRUE(Loaded()) << "retry loads the level again";
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "GamePlay");
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Step();

  Tap(kPause);
  Input::SetMousePosition({640, 260});
  Input::SetMouseButton(0, true);
  Step();
  Input::SetMouseButton(0, false);
  EXPECT_TRUE(Loaded());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The pause page stops the game's clock, so its motion runs on the unscaled one: it fades in
// and its panel grows to its size each time it opens, and its buttons take presses from the
// first frame.
TEST_F(LevelPagesLayoutTest, ThePausePagePopsInOnTheUnscaledClockAndTakesPressesAtOnce) {
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE("opening " + std::to_string(opening));
    Tap(kPause);
    ASSERT_TRUE(Showing("PausePage"));
    ASSERT_EQ(Time::timeScale(), 0.0f);
    GameObject* page = SceneManager::Find("PausePage");
    GameObject* panel = SceneManager::Find("PausePagePanel");
    ASSERT_NE(panel, nullptr);
    const float firstAlpha = CanvasGroup::EffectiveAlpha(*page), firstScale = panel->transform().localScale().x;
    EXPECT_GT(firstAlpha, 0.05f) << "seen from its first frame";
    EXPECT_LT(firstAlpha, 0.9f) << "fading in";
    EXPECT_LT(firstScale, 0.99f) << "growing";
    EXPECT_EQ(ControlAt({640, 460}), "ResumeButton");
    EXPECT_EQ(ControlAt({640, 160}), "PauseOptionsButton");
    float alpha = firstAlpha, scale = firstScale;
    for (int i = 0; i < 30; ++i) {
      Step();
      EXPECT_GE(CanvasGroup::EffectiveAlpha(*page), alpha);
      EXPECT_GE(panel->transform().localScale().x, scale);
      alpha = CanvasGroup::EffectiveAlpha(*page);
      scale = panel->transform().localScale().x;
    }
    EXPECT_FLOAT_EQ(alpha, 1.0f) << "whole within half a second, the game's clock stopped";
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Tap({640, 460});
    ASSERT_FALSE(Showing("PausePage"));
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f) << "the panel is left at its size";
    Step();
  }
}

TEST_F(LevelPagesLayoutTest, TheCompletePageShowsThePayoutAndItsNextLevelButtonAdvances) {
  PlayerPrefs::SetInt("Currency", 120);
  GameManager::TotalZombiesKilled = 7;
  GameManager::instance->ShowLevelComplete();
  Wait(1.0f);  // the panel has grown in
  auto text = [](const char* name) { return SceneManager::Find(name)->GetComponent<UIText>()->text(); };
  EXPECT_EQ(text("CompleteKills"), "Zombie Kills : 7");
  EXPECT_EQ(text("CompleteCash"), "470");
  EXPECT_EQ(text("CompleteScore"), "Totoal Distance : 0");
  // Two 270 × 80 buttons side by side, 170 below the middle.
  EXPECT_EQ(ControlAt({490, 190}), "CompleteWatchVideoButton");
  EXPECT_EQ(ControlAt({790, 190}), "NextLevelButton");
  EXPECT_EQ(ControlAt({640, 190}), "") << "the gap between them";
  EXPECT_EQ(ControlAt(kPause), "") << "the page covers the HUD";
  Tap({490, 190});  // no hub: nothing happens
  EXPECT_TRUE(Showing("LevelCompletePage"));
  Input::SetMousePosition({790, 190});
  Input::SetMouseButton(0, true);
  Step();
  Input::SetMouseButton(0, false);
  EXPECT_TRUE(Loaded());
  EXPECT_EQ(PlayerPrefs::GetInt(GameManager::CurrentLevel, 0), 2);
  EXPECT_EQ(GameManager::LevelNo, 2);
  EXPECT_FALSE(Showing("LevelCompletePage"));
}

TEST_F(LevelPagesLayoutTest, TheFailedPageOffersItsVideoThenRetryInTheSamePlace) {
  GameManager::instance->ShowLevelFailPage();
  Wait(1.0f);
  EXPECT_EQ(ControlAt({640, 220}), "FailWatchVideoButton");
  EXPECT_EQ(ControlAt({640 + 175, 220}), "");
  Input::PressKey(KeyCode::Return);
  Step();
  EXPECT_FALSE(Loaded()) << "no retry while the offer is up";
  Wait(7.0f);
  EXPECT_FALSE(Showing("ContinueAd"));
  EXPECT_EQ(ControlAt({640, 220}), "FailRetryButton");
  Input::SetMousePosition({640, 220});
  Input::SetMouseButton(0, true);
  Step();
  Input::SetMouseButton(0, false);
  EXPECT_TRUE(Loaded());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "GamePlay");
  EXPECT_FALSE(Showing("LevelFailPage"));
}

}  // namespace

namespace {

// The star-rating panel sits over the level-complete page and opens with it at the levels the
// served document lists, while it is enabled there and the player has not rated; a tapped
// star fills the stars up to it and offers the answer that fits.
TEST_F(LevelPagesLayoutTest, TheServedDocumentDecidesAtWhichCompletedLevelsTheRatePanelOpens) {
  auto& data = SceneManager::CreateObject("ServerDataHandler").AddComponent<ServerDataHandler>();
  auto& record = SceneManager::CreateObject("GameDataHandler").AddComponent<GameDataHandler>();
  struct Case {
    const char* document;
    int level;
    bool rated;
    bool shown;
  };
  const Case cases[] = {
      {R"({"RatePopUp":{"isEnabled":true,"levelNumbers":[2,5]}})", 2, false, true},
      {R"({"RatePopUp":{"isEnabled":true,"levelNumbers":[2,5]}})", 3, false, false},
      {R"({"RatePopUp":{"isEnabled":true,"levelNumbers":[2,5]}})", 5, true, false},
      {R"({"RatePopUp":{"isEnabled":false,"levelNumbers":[2,5]}})", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.document) + " level " + std::to_string(c.level));
    auto served = ConfigJson::ParseBaseData(c.document);
    ASSERT_TRUE(served);
    data.BaseData = *served;
    record.GameData.emplace();
    record.GameData->isRated = c.rated;
    GameManager::LevelNo = c.level;
    GameManager::instance->ShowLevelComplete();
    Wait(1.0f);
    EXPECT_EQ(Showing("RatePopUp"), c.shown);
    if (c.shown) {
      // Five 80 × 80 stars 96 apart, 10 above the middle; the answers 95 below it.
      EXPECT_EQ(ControlAt({640 + 96, 370}), "3");
      // The stars are the icon set's star, none lit before a tap.
      for (int i = 0; i < 5; ++i) {
        GameObject* star = SceneManager::Find(std::to_string(i));
        ASSERT_NE(star, nullptr);
        const auto* unlit = star->GetComponent<UIIcon>();
        ASSERT_NE(unlit, nullptr);
        EXPECT_EQ(unlit->shape, UIIcon::Shape::Rate);
        EXPECT_FALSE(star->transform().GetChild(0)->gameObject().activeSelf());
      }
      Tap({640 + 96, 370});
      for (int i = 0; i < 5; ++i) {
        GameObject& lit = SceneManager::Find(std::to_string(i))->transform().GetChild(0)->gameObject();
        EXPECT_EQ(lit.activeSelf(), i <= 3) << "star " << i;
        ASSERT_NE(lit.GetComponent<UIIcon>(), nullptr);
        EXPECT_EQ(lit.GetComponent<UIIcon>()->shape, UIIcon::Shape::Rate);
      }
      EXPECT_TRUE(Showing("RateButton"));
      EXPECT_FALSE(Showing("ThankYouButton"));
      Tap({640 - 96, 370});
      EXPECT_TRUE(Showing("ThankYouButton"));
      Tap({640, 250});
      EXPECT_FALSE(Showing("RatePopUp"));
      EXPECT_TRUE(record.GameData->isRated);
    }
    SceneManager::Find("LevelCompletePage")->SetActive(false);
    GameObject* panel = SceneManager::Find("RatePopUp");
    if (panel) panel->SetActive(false);
  }
}

}  // namespace
