// A second ad network beside AdMob: an adapter registered under its network value is what the
// hub's mediation, the banners and the run statistics reach, with nothing else to change.

#include <chrono>
#include <string>
#include <vector>

#include "ads/AdNetworks.h"
#include "engine/Routine.h"
#include "tests/ads/AdFixture.h"

namespace {

// A network whose loads fill on the next frame and which records what it is asked.
class RecordingAdapter : public AdNetworkAdapter {
 public:
  explicit RecordingAdapter(ADS network, bool banners = false) : network_(network), banners_(banners) {}

  engine::Routine RequestInterstitial(RequestPage) override {
    calls.push_back("request interstitial");
    co_await engine::NextFrame();
    interstitialReady = true;
    if (PluginManager::Instance) PluginManager::Instance->LoadedAd = network_;
  }
  bool IsInterstitialLoaded() const override { return interstitialReady; }
  void ShowInterstialAd() override {
    calls.push_back("show interstitial");
    interstitialReady = false;
  }
  void RequestRewardedVideo() override {
    calls.push_back("request rewarded");
    if (PluginManager::Instance) PluginManager::Instance->LoadedRewardedAd = network_;
  }
  void ShowRewardedVideo() override { calls.push_back("show rewarded"); }

  bool ServesBanners() const override { return banners_; }
  void ShowBannerView(adsdk::AdPosition) override { calls.push_back("show banner"); }
  void ShowMiniBannerView(adsdk::AdPosition) override { calls.push_back("show mini banner"); }
  void ShowAdaptiveBannerView(adsdk::AdPosition) override { calls.push_back("show adaptive banner"); }
  void HideBannerView() override { calls.push_back("hide banner"); }
  void HideMiniBannerView() override { calls.push_back("hide mini banner"); }
  void HideAdaptiveBannerView() override { calls.push_back("hide adaptive banner"); }

  adsdk::AdNetwork::Stats Statistics() const override { return stats; }
  std::optional<std::chrono::steady_clock::time_point> NextEventDue() const override { return due; }

  std::vector<std::string> calls;
  bool interstitialReady = false;
  adsdk::AdNetwork::Stats stats;
  std::optional<std::chrono::steady_clock::time_point> due;

 private:
  ADS network_;
  bool banners_;
};

class AdNetworksTest : public AdTest {
 protected:
  void TearDown() override {
    AdNetworks::Unregister(ADS::UNITY, unity_);
    AdNetworks::Unregister(ADS::UNITY, other_);
    AdNetworks::Unregister(ADS::VUNGLE, banners_);
    AdTest::TearDown();
  }

  RecordingAdapter unity_{ADS::UNITY};
  RecordingAdapter other_{ADS::UNITY};
  RecordingAdapter banners_{ADS::VUNGLE, true};
};

TEST_F(AdNetworksTest, TheHubServesInterstitialsAndRewardedVideosFromTheRegisteredNetwork) {
  AdNetworks::Register(ADS::UNITY, unity_);
  Config().InterstitialAdsShowingType = ADSHOWINGTYPE::NORMAL;
  Config().InterstitialAds = {ADS::UNITY, ADS::ADMOB};
  Config().RewardedAdsShowingType = ADSHOWINGTYPE::NORMAL;
  Config().RewardVideoAds = {ADS::UNITY, ADS::ADMOB};

  const int admobRequests = network_->stats().requests;
  hub_->RequestInterstitial();
  Settle(3);
  EXPECT_EQ(hub_->LoadedAd, ADS::UNITY);
  hub_->ShowInterstialAd();
  EXPECT_EQ(hub_->LoadedAd, ADS::NONE);

  hub_->RequestRewardedVideoAd();
  EXPECT_EQ(hub_->LoadedRewardedAd, ADS::UNITY);
  hub_->ShowRewardedVideoAd();

  EXPECT_EQ(unity_.calls, (std::vector<std::string>{"request interstitial", "show interstitial", "request rewarded",
                                                    "show rewarded"}));
  // AdMob, second in both orders, was asked for nothing.
  EXPECT_EQ(network_->stats().requests, admobRequests);
  EXPECT_FALSE(network_->ShownAd());
}

TEST_F(AdNetworksTest, AListedNetworkWithoutAnAdapterKeepsTheSlotWaiting) {
  Config().InterstitialAdsShowingType = ADSHOWINGTYPE::NORMAL;
  Config().InterstitialAds = {ADS::UNITY, ADS::ADMOB};
  hub_->RequestInterstitial();
  Settle(3);
  EXPECT_EQ(hub_->LoadedAd, ADS::LOADING);
  EXPECT_TRUE(unity_.calls.empty());
}

TEST_F(AdNetworksTest, RegistrationReplacesAndOnlyTheRegisteredAdapterLeaves) {
  AdNetworks::Register(ADS::UNITY, other_);
  AdNetworks::Register(ADS::UNITY, unity_);
  EXPECT_EQ(AdNetworks::Find(ADS::UNITY), &unity_);
  AdNetworks::Unregister(ADS::UNITY, other_);  // no longer the registered one: nothing changes
  EXPECT_EQ(AdNetworks::Find(ADS::UNITY), &unity_);
  AdNetworks::Unregister(ADS::UNITY, unity_);
  EXPECT_EQ(AdNetworks::Find(ADS::UNITY), nullptr);
  EXPECT_EQ(AdNetworks::Find(ADS::ADMOB), admob_);
}

TEST_F(AdNetworksTest, BannersGoToTheFirstNetworkThatServesThem) {
  // AdMob registered first and serves banners; once it is gone the next one that does takes them.
  AdNetworks::Register(ADS::UNITY, unity_);
  AdNetworks::Register(ADS::VUNGLE, banners_);
  EXPECT_EQ(AdNetworks::BannerNetwork(), admob_);
  AdNetworks::Unregister(ADS::ADMOB, *admob_);
  EXPECT_EQ(AdNetworks::BannerNetwork(), &banners_);
  hub_->ShowBanner(BannerType::MiniBanner, adsdk::AdPosition::Top);
  hub_->HideBanner(BannerType::AdaptiveBanner);
  EXPECT_EQ(banners_.calls, (std::vector<std::string>{"show mini banner", "hide adaptive banner"}));
  EXPECT_TRUE(unity_.calls.empty());
}

TEST_F(AdNetworksTest, RunStatisticsAddUpEveryLiveNetwork) {
  using Clock = std::chrono::steady_clock;
  unity_.stats = {3, 1, 2, 1, 0};
  const auto soon = Clock::now() + std::chrono::seconds(5);
  unity_.due = soon;
  AdNetworks::Register(ADS::UNITY, unity_);
  network_->SetFill(admob_->InterstitialAdID, false);
  admob_->RequestRewardedVideo();  // AdMob's own account: one request
  const adsdk::AdNetwork::Stats total = AdNetworks::Statistics();
  EXPECT_EQ(total.requests, network_->stats().requests + 3);
  EXPECT_EQ(total.failures, network_->stats().failures + 1);
  EXPECT_EQ(total.interstitialsShown, 2);
  EXPECT_EQ(total.rewardedShown, 1);
  const auto admobDue = network_->NextLatencyDue();
  EXPECT_EQ(AdNetworks::NextEventDue(), admobDue && *admobDue < soon ? *admobDue : soon);
}

}  // namespace
