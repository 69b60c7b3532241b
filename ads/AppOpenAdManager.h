#pragma once
// The app-open ad: loaded once when the AdMob adapter starts and shown when the player comes
// back to the app, as long as it is fewer than four hours old.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "platform/ads/AdNetwork.h"

class AppOpenAdManager : public engine::Component {
 public:
  static AppOpenAdManager* Instance;

  // A loaded ad older than this is not shown.
  static constexpr double kAdLifetimeSeconds = 4.0 * 3600.0;

  std::shared_ptr<adsdk::AppOpenAd> ad;
  std::string appOpenAdId;
  bool isShowingAd = false;
  engine::DateTime loadTime;  // UTC

  // The SDK (the adapter hands over its own when none is set) and the UTC clock of the
  // four-hour rule.
  std::shared_ptr<adsdk::AdNetwork> sdk;
  std::function<engine::DateTime()> utcNow = [] { return engine::DateTime::UtcNow(); };

  void Awake() override;
  void OnDestroy() override;

  bool IsAdAvailable() const;
  void SetID(const std::string& appOpenAdId);
  void LoadAd();
  void ShowAdIfAvailable();

 private:
  using Subscription = std::uint64_t;

  void HandleLoaded(std::shared_ptr<adsdk::AppOpenAd> loaded, std::optional<adsdk::AdError> error);
  void HandlePresented();
  void HandleDismissed();
  void HandleFailedToPresent(const adsdk::AdError& error);
  void DropAd();

  Subscription opened_ = 0;
  Subscription failed_ = 0;
  Subscription closed_ = 0;
  Subscription impression_ = 0;
  Subscription paid_ = 0;
};
