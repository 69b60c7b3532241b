#pragma once
// A full-screen interstitial of one ad unit: created once and loaded again for every new ad.

#include <string>

#include "platform/ads/AdSdkTypes.h"
#include "platform/ads/SdkEvent.h"

namespace adsdk {

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;

  virtual const std::string& adUnitId() const = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Opens the loaded ad; it stays on screen until the player closes it.
  virtual void Show() = 0;

  SdkEvent<> OnAdLoaded;
  SdkEvent<AdError> OnAdFailedToLoad;
  SdkEvent<> OnAdClosed;
};

}  // namespace adsdk
