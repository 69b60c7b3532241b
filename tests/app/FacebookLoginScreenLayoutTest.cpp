// Where presses land on the desktop Facebook SDK's login screen: it covers the game while a
// login is open, its two buttons answer the SDK, and they work while game time stands still;
// and its texts fit every window shape.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycaster.h"
#include "platform/facebook/DesktopFacebookSdk.h"
#include "platform/facebook/FacebookLoginScreen.h"
#include "tests/app/TextFit.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InterfaceQueries.h"
#include "tests/support/UiElement.h"

using namespace engine;
using testsupport::ControlAt;

namespace {

class FacebookLoginScreenLayoutTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(1280, 720);
    SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
    sdk_ = std::make_shared<facebook::DesktopFacebookSdk>();
    sdk_->Init(nullptr, [](bool shown) { Time::SetTimeScale(shown ? 1.0f : 0.0f); });
    SceneManager::CreateObject("FacebookLoginScreen").AddComponent<FacebookLoginScreen>().sdk = sdk_;
    ui_test::AddScreenWidePage(plays_);
    Engine::Frame(1.0f / 60);
  }
  static void Tap(Vector2 p) {
    ui_test::Tap(p, [] { Engine::Frame(1.0f / 60); });
  }
  void Open() {
    sdk_->LogInWithReadPermissions({"public_profile", "email"}, [this](const facebook::LoginResult& r) {
      results_.push_back(r.Cancelled ? "cancelled" : (r.Token ? "token" : "error"));
    });
    Engine::Frame(1.0f / 60);
  }

  std::shared_ptr<facebook::DesktopFacebookSdk> sdk_;
  std::vector<std::string> results_;
  int plays_ = 0;
};

// The card is 640 × 360, 20 below the middle (the canvas's y grows upwards); Continue
// (560 × 64) sits 100 above its bottom edge, Cancel (560 × 56) 24 above it.
constexpr float kCardBottom = 360 - 20 - 180;
// With the card's bottom at 360 - 20 - 180 = 160, the middle of Continue is at 160 + 100 + 32 =
// 292 and that of Cancel at 160 + 24 + 28 = 212.
constexpr Vector2 kContinue{640, kCardBottom + 100 + 32};
constexpr Vector2 kCancel{640, kCardBottom + 24 + 28};

TEST_F(FacebookLoginScreenLayoutTest, TheScreenCoversTheGameOnlyWhileALoginIsOpen) {
  EXPECT_EQ(ControlAt({640, 360}), "PlayButton");
  Open();
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(ControlAt(kContinue), "FacebookLoginContinue");
  EXPECT_EQ(ControlAt(kCancel), "FacebookLoginCancel");
  // Far outside the card there is no control, yet the game's button is not reached either: the
  // screen blocks the press.
  EXPECT_EQ(ControlAt({50, 50}), "");
  Tap({50, 50});
  EXPECT_EQ(plays_, 0);
  Tap(kCancel);
  EXPECT_EQ(results_, std::vector<std::string>{"cancelled"});
  EXPECT_EQ(Time::timeScale(), 1);
  // The answer and the time scale are checked right after the tap; the screen gets one more frame
  // before the game must be reachable again.
  Engine::Frame(1.0f / 60);
  EXPECT_EQ(ControlAt({640, 360}), "PlayButton");
}

TEST_F(FacebookLoginScreenLayoutTest, ContinueLogsInWhileGameTimeIsFrozen) {
  Open();
  // Frames keep running with a time scale of 0, so game time must stay exactly equal, while the
  // button still has to answer.
  const double frozen = Time::timeAsDouble();
  Tap(kContinue);
  EXPECT_EQ(results_, std::vector<std::string>{"token"});
  EXPECT_EQ(Time::timeAsDouble(), frozen);
  EXPECT_TRUE(sdk_->IsLoggedIn());
  EXPECT_FALSE(sdk_->loginScreenShown());
}

// In every window shape the login's texts and buttons stay on the screen, the card scaled down
// where the window is too small for it.
TEST_F(FacebookLoginScreenLayoutTest, TheLoginFitsEveryWindowShape) {
  Open();
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{540, 960}}) {
    Screen::SetSize(w, h);
    Engine::Frame(1.0f / 60);
    for (const std::string& fault : screentest::TextsThatDoNotFit(w, h, h > w ? 14 : 0))
      ADD_FAILURE() << w << "x" << h << ": " << fault;
  }
}

}  // namespace
