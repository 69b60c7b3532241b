// Where presses land on the desktop ad network's screens: the close control of a full-screen
// ad, the way back from an app-open ad, banners at their positions, and nothing of the game
// beneath a full-screen ad. Pixel-free: hits come from the engine's raycaster.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycaster.h"
#include "platform/ads/DesktopAdNetwork.h"
#include "platform/ads/DesktopAdScreen.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InterfaceQueries.h"
#include "tests/support/UiElement.h"

using namespace engine;
using adsdk::DesktopAdNetwork;
using testsupport::ControlAt;

namespace {

class AdScreenLayoutTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(1280, 720);
    network_ = std::make_shared<DesktopAdNetwork>(DesktopAdNetwork::Delivery::Manual);
    SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
    screen_ = &SceneManager::CreateObject("DesktopAdScreen").AddComponent<adsdk::DesktopAdScreen>();
    screen_->network = network_;
    ui_test::AddScreenWidePage(plays_);
    Step();
  }
  void TearDown() override {
    EngineTest::TearDown();
    network_.reset();
  }

  void Step(float dt = 1.0f / 60) {
    network_->DeliverAll();
    Engine::Frame(dt);
  }
  // The control a press at the point reaches, by its object's name; "" for none.
  static std::string ObjectAt(Vector2 p) {
    GameObject* g = UIRaycaster::RaycastObject(p);
    return g ? g->name() : "";
  }
  void Tap(Vector2 p) {
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, true);
    Step();
    Input::SetMouseButton(0, false);
    Step();
  }

  std::shared_ptr<DesktopAdNetwork> network_;
  adsdk::DesktopAdScreen* screen_ = nullptr;
  int plays_ = 0;
};

TEST_F(AdScreenLayoutTest, AFullScreenAdCoversTheGameAndClosesFromItsCorner) {
  EXPECT_EQ(ControlAt({640, 360}), "PlayButton") << "no ad: the game takes the press";
  auto ad = network_->CreateInterstitial("unit-interstitial");
  ad->LoadAd({});
  Step();
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  Step();
  struct Case {
    Vector2 at;
    std::string control;
    std::string object;
  };
  const Case cases[] = {
      {{1224, 664}, "AdCloseButton", "AdCloseButton"},  // the top-right corner, 24 in
      {{640, 360}, "", "AdCard"},                       // the card, over the game's button
      {{100, 100}, "", "AdFullScreen"},                 // the dimmed rest of the screen
      {{640, 90}, "", "AdFullScreen"},                  // no way back on an interstitial
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ControlAt(c.at), c.control) << c.at.x << "," << c.at.y;
    EXPECT_EQ(ObjectAt(c.at), c.object) << c.at.x << "," << c.at.y;
  }
  Tap({640, 360});
  EXPECT_EQ(plays_, 0);
  EXPECT_TRUE(network_->ShownAd().has_value());
  int closed = 0;
  ad->OnAdClosed.Subscribe([&] { ++closed; });
  Tap({1224, 664});
  Step();  // the network reports the close
  EXPECT_FALSE(network_->ShownAd().has_value());
  EXPECT_EQ(closed, 1);
  Tap({640, 360});
  EXPECT_EQ(plays_, 1) << "the game takes presses again";
}

// At the keyboard Return closes the ad, and only the ad: the game's button beneath, with
// Return as its own key, is not pressed through it.
TEST_F(AdScreenLayoutTest, ReturnClosesAFullScreenAdWithoutPressingTheGameBeneath) {
  SceneManager::Find("PlayButton")->AddComponent<KeyboardShortcut>().key = KeyCode::Return;
  auto ad = network_->CreateInterstitial("unit-interstitial");
  ad->LoadAd({});
  Step();
  ad->Show();
  Step();
  ASSERT_TRUE(network_->ShownAd().has_value());
  Input::PressKey(KeyCode::Return);
  Step();
  Step();  // the network reports the close
  EXPECT_FALSE(network_->ShownAd().has_value());
  EXPECT_EQ(plays_, 0);
  Input::PressKey(KeyCode::Return);
  Step();
  EXPECT_EQ(plays_, 1) << "with the ad gone, Return reaches the game";
}

TEST_F(AdScreenLayoutTest, ARewardedVideoGrantsItsRewardOncePlayedThroughInRealTime) {
  auto ad = network_->CreateRewarded("unit-rewarded");
  int rewards = 0;
  ad->OnUserEarnedReward.Subscribe([&](adsdk::Reward) { ++rewards; });
  ad->LoadAd({});
  Step();
  ad->Show();
  Time::SetTimeScale(0);  // a paused game behind the video
  for (int i = 0; i < 60 * 4; ++i) Step();
  EXPECT_EQ(rewards, 0);
  EXPECT_NEAR(screen_->played(), 4.0f, 0.05f);
  for (int i = 0; i < 70; ++i) Step();
  EXPECT_EQ(rewards, 1);
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(rewards, 1) << "once per video";
  Tap({1224, 664});
  EXPECT_FALSE(network_->ShownAd().has_value());
}

TEST_F(AdScreenLayoutTest, AnAppOpenAdHasAWayBackAndBannersSitAtTheirPositions) {
  std::shared_ptr<adsdk::AppOpenAd> appOpen;
  network_->LoadAppOpenAd("unit-app-open", adsdk::ScreenOrientation::Landscape, {},
                          [&](std::shared_ptr<adsdk::AppOpenAd> ad, std::optional<adsdk::AdError>) { appOpen = ad; });
  Step();
  ASSERT_NE(appOpen, nullptr);
  appOpen->Show();
  Step();
  EXPECT_EQ(ControlAt({640, 360 - 180 + 24 + 28}), "AdContinueButton");
  Tap({640, 360 - 180 + 24 + 28});
  EXPECT_FALSE(network_->ShownAd().has_value());

  auto bottom = network_->CreateBanner("unit-banner", adsdk::AdSize::Banner(), adsdk::AdPosition::Bottom);
  auto corner = network_->CreateBanner("unit-box", adsdk::AdSize::MediumRectangle(), adsdk::AdPosition::TopLeft);
  bottom->LoadAd({});
  corner->LoadAd({});
  Step();
  Step();
  struct Case {
    Vector2 at;
    std::string object;
  };
  const Case cases[] = {
      {{640, 25}, "AdBanner0"},    // 320 × 50 at the bottom centre
      {{470, 25}, "PlayButton"},   // just left of it
      {{640, 55}, "PlayButton"},   // just above it
      {{150, 600}, "AdBanner1"},   // 300 × 250 in the top-left corner
      {{310, 600}, "PlayButton"},  // right of it
  };
  for (const auto& c : cases) EXPECT_EQ(ObjectAt(c.at), c.object) << c.at.x << "," << c.at.y;
  // A full-screen ad covers the banners too.
  auto interstitial = network_->CreateInterstitial("unit-interstitial");
  interstitial->LoadAd({});
  Step();
  interstitial->Show();
  Step();
  EXPECT_EQ(ObjectAt({640, 25}), "AdFullScreen");
  EXPECT_EQ(ObjectAt({150, 600}), "AdFullScreen");
  Tap({1224, 664});
  Step();
  EXPECT_EQ(ObjectAt({640, 25}), "AdBanner0");
  bottom->Hide();
  Step();
  EXPECT_EQ(ObjectAt({640, 25}), "PlayButton");
}

}  // namespace

TEST_F(AdScreenLayoutTest, HeadlessFullScreenAdsCloseThemselvesAfterTheirRealSecondsARewardedOneOnlyAfterItsReward) {
  screen_->autoCloseSeconds = 3.0f;
  screen_->videoSeconds = 5.0f;
  auto interstitial = network_->CreateInterstitial("unit-interstitial");
  auto rewarded = network_->CreateRewarded("unit-rewarded");
  int rewards = 0;
  int closes = 0;
  rewarded->OnUserEarnedReward.Subscribe([&](adsdk::Reward) { ++rewards; });
  rewarded->OnAdClosed.Subscribe([&] { ++closes; });
  interstitial->LoadAd({});
  rewarded->LoadAd({});
  Step();
  interstitial->Show();
  Time::SetTimeScale(0);                 // the game stands still behind an ad: the ad's clock is real time
  for (int i = 0; i < 170; ++i) Step();  // 2.83 s
  EXPECT_TRUE(network_->ShownAd().has_value());
  for (int i = 0; i < 12; ++i) Step();
  EXPECT_FALSE(network_->ShownAd().has_value()) << "closed after 3 s";
  rewarded->Show();
  for (int i = 0; i < 320; ++i) Step();  // 5.33 s: played through, not yet closed
  ASSERT_TRUE(network_->ShownAd().has_value());
  EXPECT_EQ(rewards, 1);
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_FALSE(network_->ShownAd().has_value());
  Step();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(rewards, 1);
  Time::SetTimeScale(1);
  const auto stats = network_->stats();
  EXPECT_EQ(stats.interstitialsShown, 1);
  EXPECT_EQ(stats.rewardedShown, 1);
}
