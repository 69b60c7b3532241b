// The hub's ad operations: which network serves each interstitial and rewarded request, the
// slot states, the delayed level interstitials and the outcome of a rewarded video.

#include <utility>
#include <vector>

#include "ads/AdHooks.h"
#include "ads/AdNetworks.h"
#include "ads/BannerType.h"
#include "ads/NoAdsOwned.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "native/MainThread.h"

using engine::Log;

namespace {

// The live configuration, or an empty one (no lists, no delays) while there is no holder.
const BaseData& Config() {
  static const BaseData kEmpty{};
  return ServerDataHandler::Instance ? ServerDataHandler::Instance->BaseData : kEmpty;
}

bool MayStartNewRequest(ADS slot) { return slot == ADS::NONE || slot == ADS::NEWREQUEST; }

bool InRange(int index, const std::vector<ADS>& list) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// The live adapter of the serving order's entry at the index, if the entry is a network with one.
AdNetworkAdapter* AdapterAt(int index, const std::vector<ADS>& list) {
  return InRange(index, list) ? AdNetworks::Find(list[static_cast<std::size_t>(index)]) : nullptr;
}

// The rotation step shared by both kinds: advance the class-wide cursor, keep it among the
// rotating networks under back-up rotation, and wrap at the end of the list.
int NextRotationPosition(int& cursor, ADSHOWINGTYPE type, int backupCount, int& countInGame, std::size_t listLength) {
  int p = cursor + 1;
  if (type == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
    countInGame = 1;
    if (p >= backupCount) p = 0;
  }
  if (p < 0 || static_cast<std::size_t>(p) >= listLength) p = 0;
  cursor = p;
  return p;
}

// The fallback step shared by both kinds; returns the position to request next.
int FallbackPosition(ADS& slot, int& index, int& cursor, ADSHOWINGTYPE type, int backupCount, int& countInGame,
                     std::size_t listLength) {
  const int i = index + 1;
  slot = ADS::NEWREQUEST;
  index = i;
  if (type == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
    const int c = backupCount;
    const int g = countInGame;
    if (i == c && g < c) {
      index = 0;  // try the rotating networks before the start position
    } else if (g == c) {
      index = c;  // every rotating network was tried: on to the first back-up
    }
    countInGame = (static_cast<std::size_t>(g) == listLength) ? 1 : g + 1;
  }
  if (index < 0 || static_cast<std::size_t>(index) >= listLength) index = 0;
  cursor = index;
  return index;
}

}  // namespace

// ---- interstitials

void PluginManager::RequestInterstitial() {
  if (!ServerDataHandler::Instance || !Instance) return;
  switch (Config().InterstitialAdsShowingType) {
    case ADSHOWINGTYPE::NORMAL: Instance->RequestInterstitial(0); break;
    case ADSHOWINGTYPE::ROTATIONAL:
    case ADSHOWINGTYPE::BACKUP_ROTATIONAL: Instance->RequestRotationInterstitialAd(); break;
  }
}

void PluginManager::RequestRotationInterstitialAd() {
  const BaseData& cfg = Config();
  int p = NextRotationPosition(RotationInterstitialAdsPreference, cfg.InterstitialAdsShowingType,
                               cfg.BackupRotationalInterstitialAdsCount, BackupRotationalInterstitialAdsCountInGame,
                               cfg.InterstitialAds.size());
  RequestInterstitial(p);
}

void PluginManager::RequestInterstitial(int index) {
  for (;;) {
    if (!MayStartNewRequest(LoadedAd)) return;  // an ad is ready or a request is pending
    LoadedAd = ADS::LOADING;
    const std::vector<ADS>& list = Config().InterstitialAds;
    if (!InRange(index, list)) {
      LoadedAd = ADS::NONE;
      return;
    }
    RequestInterstitialIndex = index;
    const ADS entry = list[static_cast<std::size_t>(index)];
    if (AdNetworks::IsAdNetwork(entry)) {
      // The slot stays LOADING until the adapter reports; a network without a live adapter
      // never reports.
      if (AdNetworkAdapter* adapter = AdNetworks::Find(entry)) {
        StartCoroutine(adapter->RequestInterstitial(RequestPage::Game_Page));
      }
      return;
    }
    // Not an ad network (the house ads, a slot state, or a number outside the list of
    // networks): start again from the top, unless this was the top.
    if (index == 0) {
      LoadedAd = ADS::NONE;
      return;
    }
    LoadedAd = ADS::NEWREQUEST;
    RequestInterstitialIndex = 0;
    index = 0;
  }
}

void PluginManager::InterstitialFallbackStep() {
  const BaseData& cfg = Config();
  int next = FallbackPosition(LoadedAd, RequestInterstitialIndex, RotationInterstitialAdsPreference,
                              cfg.InterstitialAdsShowingType, cfg.BackupRotationalInterstitialAdsCount,
                              BackupRotationalInterstitialAdsCountInGame, cfg.InterstitialAds.size());
  RequestInterstitial(next);
}

void PluginManager::ShowInterstialAd() {
  if (!Instance || !isInternetAvailable) return;
  if (NoAdsOwned() != std::optional<bool>(false)) return;
  if (AdNetworks::IsAdNetwork(LoadedAd)) {
    AdNetworkAdapter* adapter = AdNetworks::Find(LoadedAd);
    if (!adapter || !adapter->IsInterstitialLoaded()) {
      LoadedAd = ADS::NONE;
      return;
    }
    adapter->ShowInterstialAd();
  }
  // The next interstitial is asked for by the next RequestInterstitial().
  if (LoadedAd != ADS::LOADING) LoadedAd = ADS::NONE;
}

// ---- level interstitials

void PluginManager::ShowLevelCompletedInterstitialAd() {
  StartCoroutine(LevelCompletedInterstitialRoutine());
  AdHooks::SetReachedPage(AdHooks::Page::LC_page);
}

void PluginManager::ShowPauseToHomeInterstitalAd() {
  StartCoroutine(LevelCompletedInterstitialRoutine());
  AdHooks::SetReachedPage(AdHooks::Page::Pause_To_Home);
}

void PluginManager::ShowLevelFailedInterstitialAd() {
  if (!ServerDataHandler::Instance || !Config().isalterAds) {
    StartCoroutine(LevelFailedInterstitialRoutine());
    AdHooks::SetReachedPage(AdHooks::Page::LF_page);
  } else if (LevelFailCount % 2 == 0) {
    StartCoroutine(LevelFailedInterstitialRoutine());
    Log::Error("Level Failed Ad Called");
    AdHooks::SetReachedPage(AdHooks::Page::LF_page);
  }
  ++LevelFailCount;
}

engine::Routine PluginManager::LevelCompletedInterstitialRoutine() {
  if (!isInternetAvailable) co_return;
  co_await engine::WaitForSeconds(Config().AdsDelay.LevelCompletedDelay);
  ShowInterstialAd();
}

engine::Routine PluginManager::LevelFailedInterstitialRoutine() {
  if (!isInternetAvailable) co_return;
  co_await engine::WaitForSeconds(Config().AdsDelay.LevelFailedDelay);
  ShowInterstialAd();
}

// ---- rewarded videos

void PluginManager::RequestRewardedVideoAd() {
  if (engine::Time::timeScale() == 0.0f) engine::Time::SetTimeScale(1.0f);
  if (!ServerDataHandler::Instance || !Instance) return;
  switch (Config().RewardedAdsShowingType) {
    case ADSHOWINGTYPE::NORMAL: Instance->RequestRewardedVideoAd(0); break;
    case ADSHOWINGTYPE::ROTATIONAL:
    case ADSHOWINGTYPE::BACKUP_ROTATIONAL: Instance->RequestRotationRewardedAd(); break;
  }
}

void PluginManager::RequestRotationRewardedAd() {
  const BaseData& cfg = Config();
  int p = NextRotationPosition(RotationRewardedAdsPreference, cfg.RewardedAdsShowingType,
                               cfg.BackupRotationalRewardedAdsCount, BackupRotationalRewardedAdsCountInGame,
                               cfg.RewardVideoAds.size());
  RequestRewardedVideoAd(p);
}

void PluginManager::RequestRewardedVideoAd(int index) {
  if (!isInternetAvailable || !MayStartNewRequest(LoadedRewardedAd)) return;
  LoadedRewardedAd = ADS::LOADING;
  const std::vector<ADS>& list = Config().RewardVideoAds;
  if (!InRange(index, list)) {
    LoadedRewardedAd = ADS::NONE;
    return;
  }
  RewardedVideoAdIndex = index;
  // Any other entry leaves the slot LOADING: there is no adapter to report.
  if (AdNetworkAdapter* adapter = AdapterAt(index, list)) adapter->RequestRewardedVideo();
}

void PluginManager::RewardedFallbackStep() {
  const BaseData& cfg = Config();
  int next = FallbackPosition(LoadedRewardedAd, RewardedVideoAdIndex, RotationRewardedAdsPreference,
                              cfg.RewardedAdsShowingType, cfg.BackupRotationalRewardedAdsCount,
                              BackupRotationalRewardedAdsCountInGame, cfg.RewardVideoAds.size());
  RequestRewardedVideoAd(next);
}

void PluginManager::ShowRewardedVideoAd() {
  if (!isInternetAvailable) {
    ShowToast(LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kNetworkNotAvailable));
    return;
  }
  if (LoadedRewardedAd == ADS::NONE || LoadedRewardedAd == ADS::LOADING || LoadedRewardedAd == ADS::NEWREQUEST) {
    // A pending callback stays pending.
    ShowToast(LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kPleaseWaitAdLoading));
    AdHooks::OnNoRewardedVideoAdsFound();
    return;
  }
  const std::vector<ADS>& list = Config().RewardVideoAds;
  if (!InRange(RewardedVideoAdIndex, list)) return;
  if (AdNetworkAdapter* adapter = AdapterAt(RewardedVideoAdIndex, list)) adapter->ShowRewardedVideo();
  if (LoadedRewardedAd != ADS::LOADING) LoadedRewardedAd = ADS::NONE;
}

void PluginManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
  RewardSuccessEvent = std::move(SuccessCallback);  // a callback still pending is dropped uncalled
  ShowRewardedVideoAd();
}

void PluginManager::OnRewardedVideoFinished() {
  MainThread::Call([] {
    if (Instance) Instance->RequestRewardedVideoAd();
  });
  VideoWatchedSuccessfully(true);
}

void PluginManager::OnRewardVideoMiddleClosed() {
  AdHooks::OnRewardVideoMiddleClosed();
  VideoWatchedSuccessfully(false);
}

void PluginManager::VideoWatchedSuccessfully(bool isRewarded) {
  if (!RewardSuccessEvent) return;
  // Taken out before the call: the callback may hand over the next one, which must stay, and a
  // callback that fails cannot be called a second time.
  RewardVideoCallback callback = std::exchange(RewardSuccessEvent, nullptr);
  callback(isRewarded);
}

// ---- banners and the spinner

void PluginManager::ShowBanner(BannerType bannerType, adsdk::AdPosition adPosition) {
  AdNetworkAdapter* adapter = AdNetworks::BannerNetwork();
  if (!adapter) return;
  switch (bannerType) {
    case BannerType::Banner: adapter->ShowBannerView(adPosition); break;
    case BannerType::MiniBanner: adapter->ShowMiniBannerView(adPosition); break;
    case BannerType::AdaptiveBanner: adapter->ShowAdaptiveBannerView(adPosition); break;
  }
}

void PluginManager::HideBanner(BannerType bannerType) {
  AdNetworkAdapter* adapter = AdNetworks::BannerNetwork();
  if (!adapter) return;
  switch (bannerType) {
    case BannerType::Banner: adapter->HideBannerView(); break;
    case BannerType::MiniBanner: adapter->HideMiniBannerView(); break;
    case BannerType::AdaptiveBanner: adapter->HideAdaptiveBannerView(); break;
  }
}

void PluginManager::OnNoAdsFound() { DismissLoading(); }
