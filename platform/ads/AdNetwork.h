#pragma once
// The ad network SDK as the game sees it. Its events arrive on threads of its own; callers
// hand them to the main thread themselves.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdSdkTypes.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/ads/SdkEvent.h"

namespace adsdk {

class AdNetwork {
 public:
  using AppOpenLoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;

  virtual ~AdNetwork() = default;

  virtual void Initialize(std::function<void()> onComplete) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) = 0;
  virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  // Exactly one of ad and error is set when the callback runs.
  virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                             AppOpenLoadCallback callback) = 0;

  // What the SDK did in this run, for the run's statistics; an SDK that keeps no account
  // reports nothing.
  struct Stats {
    int requests = 0;            // loads asked for, banners and app-open ads included
    int failures = 0;            // loads that failed, throttled ones included
    int interstitialsShown = 0;  // full-screen ads that went on screen, by kind
    int rewardedShown = 0;
    int appOpenShown = 0;
  };
  virtual Stats stats() const { return {}; }
  // When the earliest event still waiting out a load's latency falls due; none when no event
  // waits (or the SDK does not say).
  virtual std::optional<std::chrono::steady_clock::time_point> NextLatencyDue() const { return std::nullopt; }

  // The app moved to the foreground or the background.
  SdkEvent<AppState> AppStateChanged;
};

}  // namespace adsdk
