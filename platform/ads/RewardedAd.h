#pragma once
// A full-screen rewarded video of one ad unit: created once and loaded again for every new ad.
// The reward is granted while the video is open; closing it follows.

#include <string>

#include "platform/ads/AdSdkTypes.h"
#include "platform/ads/SdkEvent.h"

namespace adsdk {

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;

  virtual const std::string& adUnitId() const = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  SdkEvent<> OnAdLoaded;
  SdkEvent<AdError> OnAdFailedToLoad;
  SdkEvent<Reward> OnUserEarnedReward;
  SdkEvent<> OnAdClosed;
};

}  // namespace adsdk
