#pragma once
// A banner of one size at one screen position; the SDK displays it once it has loaded.

#include <string>

#include "platform/ads/AdSdkTypes.h"

namespace adsdk {

class BannerView {
 public:
  virtual ~BannerView() = default;

  virtual const std::string& adUnitId() const = 0;
  virtual AdSize size() const = 0;
  virtual AdPosition position() const = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Removes the view for good; later calls on it do nothing.
  virtual void Destroy() = 0;
};

}  // namespace adsdk
