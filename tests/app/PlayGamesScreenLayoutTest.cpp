// The desktop Play Games screens: the leaderboard shows the best score stored in the cloud
// folder, the achievements their progress, and Close takes the screen away.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIText.h"
#include "platform/playgames/DesktopPlayGames.h"
#include "platform/playgames/PlayGamesScreen.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// The fixture and the screen component share one platform object: tests report results to it
// directly, run a frame, then read the texts the screen shows.
class PlayGamesScreenLayoutTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(1280, 720);
    SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
    pg_ = std::make_shared<playgames::DesktopPlayGames>(
        playgames::DesktopPlayGames::Settings{(dataDir_ / "cloud").string()});
    SceneManager::CreateObject("PlayGamesScreen").AddComponent<PlayGamesScreen>().platform = pg_;
    // Signing in comes before any test reports a score or progress; no callback is given because
    // nothing here waits for the answer.
    pg_->Authenticate(nullptr);
    Step();
  }
  static void Step() { Engine::Frame(1.0f / 60); }
  // A missing object and an empty text both give "", so a test expecting words fails with a
  // comparison rather than crashing on a null pointer.
  static std::string Text(const char* name) {
    GameObject* g = SceneManager::Find(name);
    auto* t = g ? g->GetComponentInChildren<UIText>() : nullptr;
    return t ? t->text() : "";
  }
  std::shared_ptr<playgames::DesktopPlayGames> pg_;
};

TEST_F(PlayGamesScreenLayoutTest, TheLeaderboardShowsTheBestScoreAndCloseTakesItAway) {
  pg_->ReportScore(1200, "board", nullptr);
  // The lower score is sent last on purpose: a screen showing the latest score would say 900, not
  // 1200.
  pg_->ReportScore(900, "board", nullptr);
  pg_->ShowLeaderboardUI("board");
  Step();
  EXPECT_EQ(Text("PlayGamesTitle"), "Leaderboard");
  EXPECT_EQ(Text("PlayGamesBody"), "Your best: 1200");
  Selectable* close = UIRaycaster::Raycast({640, 60});
  ASSERT_TRUE(close);
  EXPECT_EQ(close->gameObject().name(), "PlayGamesClose");
  Input::SetMousePosition({640, 60});
  // Press and release each get a frame of their own, so the event system can see the button go
  // down and then up over the same point.
  Input::SetMouseButton(0, true);
  Step();
  Input::SetMouseButton(0, false);
  Step();
  EXPECT_FALSE(pg_->openScreen());
  EXPECT_EQ(UIRaycaster::Raycast({640, 60}), nullptr);
}

TEST_F(PlayGamesScreenLayoutTest, TheAchievementsShowTheirProgress) {
  pg_->ReportProgress("ach_first_kill", 100, nullptr);
  // The 40 steps must show as 40%, which fits a goal of 100 steps.
  pg_->IncrementAchievement("ach_hundred", 40, nullptr);
  pg_->ShowAchievementsUI();
  Step();
  EXPECT_EQ(Text("PlayGamesTitle"), "Achievements");
  EXPECT_EQ(Text("PlayGamesBody"), "ach_first_kill  100%\nach_hundred  40%\n");
}

}  // namespace
