/*
 * Keeps a single app-open ad from its load until it is dismissed, fails to show or is replaced.
 * LoadAd needs the SDK and the ad id first; its result comes back through the main thread and is
 * stored with its load time. ShowAdIfAvailable checks that time, subscribes to the ad's events and
 * shows it. DropAd is the one way an ad is let go, so the subscription ids always belong to the ad
 * currently held.
 */
#include "ads/AppOpenAdManager.h"

#include <utility>

#include "engine/Log.h"
#include "native/MainThread.h"

using engine::Log;

AppOpenAdManager* AppOpenAdManager::Instance = nullptr;

void AppOpenAdManager::Awake() { Instance = this; }

void AppOpenAdManager::OnDestroy() {
  DropAd();
  if (Instance == this) Instance = nullptr;
}

// The limit itself is already too old: at 14399 seconds the ad can be shown, at 14400 it cannot.
// The null test comes first, so loadTime matters only while an ad is held.
bool AppOpenAdManager::IsAdAvailable() const { return ad && utcNow().SecondsSince(loadTime) < kAdLifetimeSeconds; }

void AppOpenAdManager::SetID(const std::string& id) { appOpenAdId = id; }

void AppOpenAdManager::LoadAd() {
  if (!sdk) {
    Log::Error("Failed to load the ad. (reason: no ad network SDK)");
    return;
  }
  sdk->LoadAppOpenAd(appOpenAdId, adsdk::ScreenOrientation::Portrait, adsdk::AdRequest{},
                     [](std::shared_ptr<adsdk::AppOpenAd> loaded, std::optional<adsdk::AdError> error) {
                       MainThread::Call([loaded, error] {
                         if (AppOpenAdManager* manager = Instance) manager->HandleLoaded(loaded, error);
                       });
                     });
}

void AppOpenAdManager::HandleLoaded(std::shared_ptr<adsdk::AppOpenAd> loaded, std::optional<adsdk::AdError> error) {
  if (error || !loaded) {
    // No retry: the ad is loaded once per run.
    Log::Error("Failed to load the ad. (reason: " + (error ? error->message : std::string("no ad")) + ")");
    return;
  }
  // The old ad goes before the new one is stored, because the ids must be unsubscribed from the ad
  // that issued them.
  DropAd();
  ad = std::move(loaded);
  loadTime = utcNow();
}

namespace {

// The event's arguments are copied into the queued call, because it may run after the SDK's
// callback has returned and its references have ended.
template <class Handle>
auto OnMainThread(Handle handle) {
  return [handle](auto&&... args) {
    MainThread::Call([handle, args...] {
      if (AppOpenAdManager* manager = AppOpenAdManager::Instance) handle(*manager, args...);
    });
  };
}

}  // namespace

void AppOpenAdManager::ShowAdIfAvailable() {
  if (!IsAdAvailable() || isShowingAd) return;
  // opened_ stands for all five subscriptions, which are made and dropped together, so calling
  // again before the ad opens adds no second set.
  if (!opened_) {
    opened_ = ad->OnAdFullScreenContentOpened.Subscribe(OnMainThread([](AppOpenAdManager& m) { m.HandlePresented(); }));
    failed_ = ad->OnAdFullScreenContentFailed.Subscribe(
        OnMainThread([](AppOpenAdManager& m, const adsdk::AdError& e) { m.HandleFailedToPresent(e); }));
    closed_ = ad->OnAdFullScreenContentClosed.Subscribe(OnMainThread([](AppOpenAdManager& m) { m.HandleDismissed(); }));
    impression_ = ad->OnAdImpressionRecorded.Subscribe(
        OnMainThread([](AppOpenAdManager&) { Log::Info("Recorded ad impression"); }));
    paid_ = ad->OnAdPaid.Subscribe(OnMainThread([](AppOpenAdManager&, const adsdk::AdValue& v) {
      Log::Info("Received paid event. (currency: " + v.currencyCode + ", value: " + std::to_string(v.value));
    }));
  }
  ad->Show();
}

void AppOpenAdManager::HandlePresented() {
  Log::Info("Displayed app open ad");
  // Set when the SDK reports the ad as opened, not when Show is called.
  isShowingAd = true;
}

void AppOpenAdManager::HandleDismissed() {
  Log::Info("Closed app open ad");
  // A shown ad is not used again; IsAdAvailable stays false until another load succeeds.
  DropAd();
  isShowingAd = false;
}

void AppOpenAdManager::HandleFailedToPresent(const adsdk::AdError& error) {
  Log::Error("Failed to present the ad (reason: " + error.message + ")");
  DropAd();
}

// Unsubscribes while the ad is still held, then releases it. With no ad it only zeroes the ids, so
// it may be called at any time.
void AppOpenAdManager::DropAd() {
  if (ad) {
    if (opened_) ad->OnAdFullScreenContentOpened.Unsubscribe(opened_);
    if (failed_) ad->OnAdFullScreenContentFailed.Unsubscribe(failed_);
    if (closed_) ad->OnAdFullScreenContentClosed.Unsubscribe(closed_);
    if (impression_) ad->OnAdImpressionRecorded.Unsubscribe(impression_);
    if (paid_) ad->OnAdPaid.Unsubscribe(paid_);
  }
  opened_ = failed_ = closed_ = impression_ = paid_ = 0;
  ad.reset();
}
