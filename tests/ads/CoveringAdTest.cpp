// Full-screen ads on the desktop screen cover the app as on a phone: the game is paused while
// one shows (its countdowns stand still, the record is saved), resumes when it closes, and the
// return from an ad is not a return to the app, so no app-open ad follows it.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Object.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIText.h"
#include "game/FailCountdown.h"
#include "hub/GameConstants_Vantor.h"
#include "platform/ads/DesktopAdScreen.h"
#include "tests/ads/AdFixture.h"

namespace {

using Shown = adsdk::DesktopAdNetwork::FullScreenAd::Kind;

class CoveringAdTest : public AdTest {
 public:
  void SetUp() override {
    AdTest::SetUp();
    screen_ = &engine::SceneManager::CreateObject("DesktopAdScreen").AddComponent<adsdk::DesktopAdScreen>();
    screen_->network = network_;
    Config().AdsDelay.LevelFailedDelay = 1.0f;
    Settle(2);
  }
  // Real time passes frame by frame, as in the program.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kDt) Settle(1);
  }
  // The level-failed interstitial, after its configured delay in game time.
  void ShowFailedInterstitial() {
    LoadInterstitial();
    hub_->ShowLevelFailedInterstitialAd();
    Run(1.0f);
  }
  void ShowRewarded() {
    LoadRewarded();
    Run(1.0f);
    hub_->ShowRewardedVideoAd();
    Settle(1);
  }
  adsdk::DesktopAdScreen* screen_ = nullptr;
};

TEST_F(CoveringAdTest, TheFailedPagesCountdownStandsUnderAnAdAndGoesOnWhenItCloses) {
  struct Case {
    const char* name;
    void (CoveringAdTest::*show)();
    Shown kind;
  };
  const std::vector<Case> cases = {
      {"the level-failed interstitial", &CoveringAdTest::ShowFailedInterstitial, Shown::Interstitial},
      {"a rewarded video", &CoveringAdTest::ShowRewarded, Shown::Rewarded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs_.clear();
    auto& page = engine::SceneManager::CreateObject("LevelFailPage");
    auto& timer = engine::SceneManager::CreateObject("Timer").AddComponent<engine::UIText>();
    auto& offer = engine::SceneManager::CreateObject("ContinueAd");
    auto& plain = engine::SceneManager::CreateObject("NoThanks");
    plain.SetActive(false);
    FailCountdown::Start(page, engine::Weak<engine::UIText>(timer), engine::Weak<engine::GameObject>(offer),
                         engine::Weak<engine::GameObject>(plain));
    std::filesystem::remove(GameConstants_Vantor::LocalGameDataPath());

    (this->*c.show)();
    ASSERT_TRUE(Showing(c.kind));
    Settle(1);
    EXPECT_TRUE(engine::Application::isPaused());
    EXPECT_TRUE(std::filesystem::exists(GameConstants_Vantor::LocalGameDataPath()));  // saved on the pause
    const std::string under = timer.text();
    Run(6.0f);  // longer than the whole countdown
    EXPECT_EQ(timer.text(), under);
    EXPECT_TRUE(offer.activeSelf());

    network_->CloseShownAd();
    Settle(3);
    EXPECT_FALSE(engine::Application::isPaused());
    EXPECT_FALSE(network_->ShownAd()) << "an app-open ad followed the ad";
    EXPECT_FALSE(Logged("App State is"));
    Run(1.0f);
    EXPECT_NE(timer.text(), under);  // counting again
    EXPECT_TRUE(offer.activeSelf());
    Run(FailCountdown::kSeconds);
    EXPECT_FALSE(offer.activeSelf());
    EXPECT_TRUE(plain.activeSelf());
    engine::Object::Destroy(page);
    Settle(1);
  }
  // A real trip to the background and back still brings the app-open ad.
  engine::Application::SetPaused(true);
  Settle(2);
  engine::Application::SetPaused(false);
  Settle(3);
  EXPECT_TRUE(Showing(Shown::AppOpen));
  EXPECT_TRUE(engine::Application::isPaused());  // the app-open ad covers the app in turn
  network_->CloseShownAd();
  Settle(3);
  EXPECT_FALSE(engine::Application::isPaused());
  EXPECT_FALSE(appOpen_->isShowingAd);
}

}  // namespace
