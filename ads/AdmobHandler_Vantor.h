#pragma once
// The AdMob adapter: loads and shows interstitials and rewarded videos through the ad network
// SDK, reports each result to the hub's ad slots on the main thread, and shows three kinds of
// banner. Lives in the start-up scene with its companion AppOpenAdManager.

#include <cstdint>
#include <memory>
#include <string>

#include "ads/AdNetworkAdapter.h"
#include "ads/BannerType.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "hub/ADS.h"
#include "platform/ads/AdNetwork.h"

class AdmobHandler_Vantor : public engine::Component, public AdNetworkAdapter {
 public:
  using BannerType = ::BannerType;

  static AdmobHandler_Vantor* Instance;

  bool isIntialized = false;

  // ---- build-time settings: the AdMob ad units
  std::string InterstitialAdID = "deadlane-admob-interstitial";
  std::string rewardedVideoAdID = "deadlane-admob-rewarded";
  std::string BannerAdId = "deadlane-admob-banner";
  std::string AppOpenAdId = "deadlane-admob-app-open";

  // The ad network SDK the app hands over before the adapter starts.
  std::shared_ptr<adsdk::AdNetwork> sdk;

  std::shared_ptr<adsdk::InterstitialAd> interstitial;
  std::shared_ptr<adsdk::BannerView> bannerView;
  adsdk::AdPosition PreviousBannerViewAdPosition = adsdk::AdPosition::Top;
  std::shared_ptr<adsdk::BannerView> MiniBannerView;
  adsdk::AdPosition PreviousMiniBannerViewAdPosition = adsdk::AdPosition::Top;
  std::shared_ptr<adsdk::BannerView> AdaptiveBannerView;
  adsdk::AdPosition PreviousAdapterBannerViewAdPosition = adsdk::AdPosition::Top;
  std::shared_ptr<adsdk::RewardedAd> rewardBasedVideo;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Initialize();
  // The interstitial request routine for a page; the caller runs it.
  engine::Routine RequestInterstitial(RequestPage requestPage) override;
  void ShowInterstialAd() override;
  bool IsInterstitialLoaded() const override;
  void RequestRewardedVideo() override;
  void ShowRewardedVideo() override;

  bool ServesBanners() const override { return true; }
  void ShowBannerView(adsdk::AdPosition adPosition) override;
  void ShowMiniBannerView(adsdk::AdPosition adPosition) override;
  void ShowAdaptiveBannerView(adsdk::AdPosition adPosition) override;
  void HideBannerView() override;
  void HideMiniBannerView() override;
  void HideAdaptiveBannerView() override;
  bool IsBannerAdAvailable() const;
  bool IsMiniBannerAdAvailable() const;
  bool IsAdaptiveBannerAdAvailable() const;

  void OnAdCloseMainThread();

  // The SDK's account (the app-open ads it shows for the companion included).
  adsdk::AdNetwork::Stats Statistics() const override;
  std::optional<std::chrono::steady_clock::time_point> NextEventDue() const override;

 private:
  using Subscription = std::uint64_t;

  bool EnsureInterstitial();
  void LoadInterstitial();
  void ShowBannerOfKind(std::shared_ptr<adsdk::BannerView>& view, adsdk::AdPosition& previous, adsdk::AdSize size,
                        bool available, adsdk::AdPosition adPosition);

  // SDK events reach these on the main thread, through the dispatcher. A subscription that is
  // no longer held means nobody waits for that event any more, and it is ignored.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailed(const adsdk::AdError& error);
  void HandleInterstitialClosed();
  void HandleRewardedLoaded();
  void HandleRewardedFailed(const adsdk::AdError& error);
  void HandleRewardEarned();
  void HandleRewardedClosed();
  void HandleAppStateChanged(adsdk::AppState state);

  void UnsubscribeInterstitialLoad();
  void UnsubscribeRewardedLoad();
  void UnsubscribeRewardedShow();

  Subscription interstitialLoaded_ = 0;
  Subscription interstitialFailed_ = 0;
  Subscription interstitialClosed_ = 0;
  Subscription rewardedLoaded_ = 0;
  Subscription rewardedFailed_ = 0;
  Subscription rewardEarned_ = 0;
  Subscription rewardedClosed_ = 0;
  Subscription appState_ = 0;
  std::uint64_t rewardShowing_ = 0;  // numbers the showings of rewarded videos
};
