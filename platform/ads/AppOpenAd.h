#pragma once
// A loaded app-open ad: shown over the app when the player comes back to it.

#include "platform/ads/AdSdkTypes.h"
#include "platform/ads/SdkEvent.h"

namespace adsdk {

class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;

  virtual void Show() = 0;

  SdkEvent<> OnAdFullScreenContentOpened;         // presented
  SdkEvent<AdError> OnAdFullScreenContentFailed;  // failed to present
  SdkEvent<> OnAdFullScreenContentClosed;         // dismissed
  SdkEvent<> OnAdImpressionRecorded;
  SdkEvent<AdValue> OnAdPaid;
};

}  // namespace adsdk
