// The AdMob adapter: the ad-to-ad delay, the start-up scene, banners, closing an interstitial,
// and SDK events raised on the SDK's own thread.

#include <string>
#include <thread>
#include <vector>

#include "tests/ads/AdFixture.h"

namespace {

using Shown = adsdk::DesktopAdNetwork::FullScreenAd::Kind;
using adsdk::AdPosition;

// Drives the hub and its AdMob adapter against a desktop ad network and checks the outcome in the
// network's load counts and banner list, the hub's slots and the captured log. Under manual
// delivery the network's events wait until a test lets them out, so most tests set the
// configuration, call the hub, settle a few frames and only then look. A separate fixture has a
// worker thread raise the events, to show that they still reach the game inside a frame.
class AdmobHandlerTest : public AdTest {};

TEST_F(AdmobHandlerTest, AnInGameRequestWithinTheAdToAdDelayIsRetriedEachFrameUntilItHasPassed) {
  Config().AdsDelay.AdToAdDelay = 1.0f;
  LoadInterstitial();
  ASSERT_LT(hub_->lastShown, 0.1f) << "the clock starts again at a load";
  hub_->lastShown = 0;
  hub_->ShowInterstialAd();
  network_->CloseShownAd();
  const int loads = network_->LoadCount(admob_->InterstitialAdID);
  hub_->RequestInterstitial();
  std::vector<int> heldPerFrame;
  for (int frame = 0; frame < 6; ++frame) {
    int before = CountLogged("Admob Request Still In Delay Time");
    network_->DeliverAll();
    // Settle would advance 0.02 s a frame, so events and frames are driven by hand here. A quarter
    // is exact in binary: the fourth frame lands on exactly 1.0 and is still held, which pins the
    // comparison as strict.
    engine::Engine::Frame(0.25f);
    heldPerFrame.push_back(CountLogged("Admob Request Still In Delay Time") - before);
  }
  // 0.25, 0.5, 0.75 and 1.0 s are not past the delay; 1.25 s is.
  EXPECT_EQ(heldPerFrame, (std::vector<int>{1, 1, 1, 1, 0, 0}));
  EXPECT_EQ(network_->LoadCount(admob_->InterstitialAdID), loads + 1);
  Settle(2);
  EXPECT_EQ(hub_->LoadedAd, ADS::ADMOB);
}

TEST_F(AdmobHandlerTest, ANoAdsOwnerGetsNoInterstitialLoadsButBannersAndTheAppOpenAd) {
  SetNoAds(true);
  // The fixture puts lastShown at 1000, which other tests show is past the default delay, so it is
  // the no-ads flag that holds this request, under the same log text.
  hub_->RequestInterstitial();
  Settle(10);
  EXPECT_EQ(network_->LoadCount(admob_->InterstitialAdID), 0);
  EXPECT_EQ(CountLogged("Admob Request Still In Delay Time"), 1) << "held back once, not every frame";
  EXPECT_EQ(hub_->LoadedAd, ADS::NONE);
  // A held request is dropped, not queued: it takes a second call to log a second line.
  hub_->RequestInterstitial();
  Settle(3);
  EXPECT_EQ(CountLogged("Admob Request Still In Delay Time"), 2);

  hub_->ShowBanner(BannerType::MiniBanner, AdPosition::Bottom);
  Settle(1);
  auto banners = network_->Banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_TRUE(banners[0].visible());

  // Nothing is loaded here: the fixture's first frame asked for the app-open ad and the settling
  // above delivered it.
  network_->SetAppState(adsdk::AppState::Foreground);
  Settle(2);
  EXPECT_TRUE(Showing(Shown::AppOpen));
}

TEST_F(AdmobHandlerTest, ClosingAnInterstitialLetsTheMenuAdPageMoveOn) {
  LoadInterstitial();
  hub_->ShowInterstialAd();
  ASSERT_TRUE(Showing(Shown::Interstitial));
  Settle(2);
  EXPECT_EQ(gameSceneLoads_, 0);
  network_->CloseShownAd();
  Settle(2);
  EXPECT_EQ(gameSceneLoads_, 1);
}

TEST_F(AdmobHandlerTest, AnInterstitialThatIsNoLongerLoadedFreesTheSlot) {
  LoadInterstitial();
  admob_->ShowInterstialAd();  // shown behind the hub's back
  network_->CloseShownAd();
  Settle(2);
  // The hub asks for an ad the adapter has already spent; the slot must end at NONE rather than
  // keep naming a network with nothing to show.
  hub_->ShowInterstialAd();
  EXPECT_EQ(hub_->LoadedAd, ADS::NONE);
  EXPECT_FALSE(network_->ShownAd());
}

// One row per banner kind: the size the network should receive, and a member pointer to the
// configuration flag for that kind, so that one loop body can switch off the right flag.
struct BannerCase {
  BannerType type;
  adsdk::AdSize size;
  bool BaseData::* available;
};

TEST_F(AdmobHandlerTest, BannersAreReshownAtTheSamePositionAndReplacedAtAnother) {
  const std::vector<BannerCase> cases = {
      {BannerType::Banner, adsdk::AdSize::MediumRectangle(), &BaseData::isBannerAdAvailable},
      {BannerType::MiniBanner, adsdk::AdSize::Banner(), &BaseData::isMiniBannerAdAvailable},
      {BannerType::AdaptiveBanner,
       {adsdk::AdSize::Kind::AnchoredAdaptive, 1280, 0, adsdk::ScreenOrientation::Landscape},
       &BaseData::isAdaptiveBannerAdAvailable},
  };
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The network's list keeps destroyed views and each pass adds two, so the passes start at 0, 2
    // and 4, and first is the index of this pass's first view.
    const std::size_t first = network_->Banners().size();
    hub_->ShowBanner(c.type, AdPosition::Bottom);
    Settle(1);
    auto banners = network_->Banners();
    ASSERT_EQ(banners.size(), first + 1);
    EXPECT_EQ(banners[first].adUnitId, admob_->BannerAdId);
    EXPECT_EQ(banners[first].size.kind, c.size.kind);
    EXPECT_EQ(banners[first].size.width, c.size.width);
    EXPECT_EQ(banners[first].size.orientation, c.size.orientation);
    EXPECT_EQ(banners[first].position, AdPosition::Bottom);
    EXPECT_TRUE(banners[first].visible()) << "displayed once loaded, without a show call";

    hub_->HideBanner(c.type);
    EXPECT_FALSE(network_->Banners()[first].visible());
    hub_->ShowBanner(c.type, AdPosition::Bottom);
    banners = network_->Banners();
    ASSERT_EQ(banners.size(), first + 1) << "the same position shows the existing view again";
    EXPECT_EQ(banners[first].loads, 1);
    EXPECT_TRUE(banners[first].visible());

    hub_->ShowBanner(c.type, AdPosition::Top);
    Settle(1);
    banners = network_->Banners();
    ASSERT_EQ(banners.size(), first + 2);
    EXPECT_TRUE(banners[first].destroyed);
    EXPECT_TRUE(banners[first + 1].visible());
    EXPECT_EQ(banners[first + 1].position, AdPosition::Top);

    // Off in the configuration, or offline: nothing new.
    Config().*c.available = false;
    // Center has not been used yet, so a call that got through would add a view. The flag is
    // restored before the hub goes offline, so each condition is tested alone.
    hub_->ShowBanner(c.type, AdPosition::Center);
    Config().*c.available = true;
    hub_->isInternetAvailable = false;
    hub_->ShowBanner(c.type, AdPosition::Center);
    hub_->isInternetAvailable = true;
    EXPECT_EQ(network_->Banners().size(), first + 2);
  }
  // Each kind keeps its own view: hiding one leaves the others.
  hub_->HideBanner(BannerType::MiniBanner);
  // Values outside the enum must neither hide nor create a view.
  hub_->HideBanner(static_cast<BannerType>(7));
  hub_->ShowBanner(static_cast<BannerType>(-1), AdPosition::Top);
  // Of the six views, the three at the bottom were destroyed, and hiding the mini banner leaves
  // two.
  int visible = 0;
  for (auto& b : network_->Banners()) visible += b.visible() ? 1 : 0;
  EXPECT_EQ(visible, 2);
}

TEST_F(AdmobHandlerTest, TheAdaptiveBannerFollowsThePortraitSetting) {
  hub_->isPotraitGame = true;
  network_->SetScreenWidth(720);
  hub_->ShowBanner(BannerType::AdaptiveBanner, AdPosition::Bottom);
  auto banners = network_->Banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].size.orientation, adsdk::ScreenOrientation::Portrait);
  EXPECT_EQ(banners[0].size.width, 720);
}

// Starts in build index 0, the Splash scene. The constructor sets it because SetUp loads the scene
// before a test body runs.
class StartupSceneTest : public AdTest {
 protected:
  StartupSceneTest() { sceneIndex_ = 0; }
};

TEST_F(StartupSceneTest, AMenuInterstitialLoadInTheStartupSceneEndsStartUpEitherWay) {
  for (bool fill : {false, true}) {
    SCOPED_TRACE(fill ? "loaded" : "failed");
    engine::SceneManager::LoadSceneNow(0);  // the hub and its services survive
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 0);
    admob_->isIntialized = false;
    hub_->LoadedAd = ADS::NONE;
    // Far from zero so that a restart shows: four frames of 0.02 s leave about 50.08 after a
    // failed load, and a value under 1 after a successful one.
    hub_->lastShown = 50;
    network_->SetFill(admob_->InterstitialAdID, fill);
    Config().MenuAds = {ADS::ADMOB, ADS::VANTOR};
    const int loads = network_->LoadCount(admob_->InterstitialAdID);
    admob_->Initialize();
    Settle(4);
    EXPECT_TRUE(admob_->isIntialized);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu") << "OnAdmobInitialized loads the next scene";
    EXPECT_EQ(network_->LoadCount(admob_->InterstitialAdID), loads + 1) << "no fallback attempt";
    EXPECT_EQ(hub_->LoadedAd, fill ? ADS::ADMOB : ADS::NONE);
    EXPECT_EQ(hub_->lastShown < 1.0f, fill) << "a load starts the ad clock again";
  }
}

TEST_F(StartupSceneTest, AMenuRequestWithoutAdMobFirstLoadsNothing) {
  Config().MenuAds = {ADS::VANTOR, ADS::ADMOB};
  admob_->Initialize();
  Config().MenuAds = {};
  admob_->Initialize();
  Settle(3);
  EXPECT_EQ(network_->LoadCount(admob_->InterstitialAdID), 0);
}

class SdkThreadTest : public AdTest {
 protected:
  SdkThreadTest() { delivery_ = Delivery::Worker; }
};

TEST_F(SdkThreadTest, EventsFromTheSdkThreadReachTheGameOnlyThroughTheDispatcher) {
  hub_->RequestInterstitial();
  engine::Engine::Frame(kDt);  // the adapter asks the network
  ASSERT_EQ(network_->LoadCount(admob_->InterstitialAdID), 1);
  // No frame runs between the worker's event and the two checks, so the result can only be waiting
  // in the dispatcher's queue.
  network_->WaitUntilIdle();  // the worker has raised the result
  EXPECT_EQ(hub_->LoadedAd, ADS::LOADING) << "the worker thread did not touch the slot";
  EXPECT_GE(MainThread::PendingCount(), 1u);
  engine::Engine::Frame(kDt);
  EXPECT_EQ(hub_->LoadedAd, ADS::ADMOB);

  LoadRewarded();
  const auto mainId = std::this_thread::get_id();
  std::vector<bool> calls;
  std::vector<std::thread::id> threads;
  hub_->ShowRewardVideoWithCallback([&](bool isRewarded) {
    calls.push_back(isRewarded);
    threads.push_back(std::this_thread::get_id());
  });
  network_->EarnReward();
  network_->CloseShownAd();
  network_->WaitUntilIdle();
  // Reward and close have been raised by now, but without a frame the callback must not have run.
  EXPECT_TRUE(calls.empty());
  Settle(3);
  EXPECT_EQ(calls, (std::vector<bool>{true}));
  EXPECT_EQ(threads, (std::vector<std::thread::id>{mainId}));
  EXPECT_EQ(hub_->LoadedRewardedAd, ADS::ADMOB) << "the next video was requested and loaded";
}

}  // namespace
