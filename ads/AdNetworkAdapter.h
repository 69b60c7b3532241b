#pragma once
// What the hub's mediation asks of an ad network: interstitials, rewarded videos, banners, and
// an account of the run for its statistics. Each network is one class implementing this that
// registers itself in AdNetworks under its ADS value; the hub finds it there by the entry of
// the serving order it is working on.

#include <chrono>
#include <optional>

#include "engine/Routine.h"
#include "hub/ADS.h"
#include "platform/ads/AdNetwork.h"

class AdNetworkAdapter {
 public:
  virtual ~AdNetworkAdapter() = default;

  // The request routine for a page; the caller runs it. The adapter reports the outcome to the
  // hub's interstitial slot (the network's own value when ready, a fallback step otherwise).
  virtual engine::Routine RequestInterstitial(RequestPage requestPage) = 0;
  virtual bool IsInterstitialLoaded() const = 0;
  virtual void ShowInterstialAd() = 0;
  // Reports to the hub's rewarded slot the same way.
  virtual void RequestRewardedVideo() = 0;
  virtual void ShowRewardedVideo() = 0;

  // Whether this network serves the banners; the hub asks the first one that does.
  virtual bool ServesBanners() const = 0;
  virtual void ShowBannerView(adsdk::AdPosition adPosition) = 0;
  virtual void ShowMiniBannerView(adsdk::AdPosition adPosition) = 0;
  virtual void ShowAdaptiveBannerView(adsdk::AdPosition adPosition) = 0;
  virtual void HideBannerView() = 0;
  virtual void HideMiniBannerView() = 0;
  virtual void HideAdaptiveBannerView() = 0;

  // What the network did in this run, and when the earliest event still waiting out a load's
  // latency falls due (nothing when none waits).
  virtual adsdk::AdNetwork::Stats Statistics() const = 0;
  virtual std::optional<std::chrono::steady_clock::time_point> NextEventDue() const = 0;
};
