#include "ads/AdmobHandler_Vantor.h"

#include "ads/AdHooks.h"
#include "ads/AdNetworks.h"
#include "ads/AppOpenAdManager.h"
#include "ads/NoAdsOwned.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Weak.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/MainThread.h"

using engine::Log;

AdmobHandler_Vantor* AdmobHandler_Vantor::Instance = nullptr;

namespace {

bool InStartupScene() { return engine::SceneManager::GetActiveScene().buildIndex() == 0; }

// Every SDK event is handed to the main thread; the adapter is looked up again there.
template <class Handle>
auto OnMainThread(Handle handle) {
  // The returned callback takes no arguments, so it fits events without a payload. Load failures
  // carry an error, so their subscriptions write out the same hop to the main thread themselves.
  return [handle] {
    MainThread::Call([handle] {
      if (AdmobHandler_Vantor* adapter = AdmobHandler_Vantor::Instance) handle(*adapter);
    });
  };
}

}  // namespace

void AdmobHandler_Vantor::Awake() {
  Instance = this;
  AdNetworks::Register(ADS::ADMOB, *this);
}

void AdmobHandler_Vantor::OnDestroy() {
  UnsubscribeInterstitialLoad();
  UnsubscribeRewardedLoad();
  UnsubscribeRewardedShow();
  if (interstitial && interstitialClosed_) interstitial->OnAdClosed.Unsubscribe(interstitialClosed_);
  interstitialClosed_ = 0;
  if (sdk && appState_) sdk->AppStateChanged.Unsubscribe(appState_);
  appState_ = 0;
  AdNetworks::Unregister(ADS::ADMOB, *this);
  if (Instance == this) Instance = nullptr;
}

adsdk::AdNetwork::Stats AdmobHandler_Vantor::Statistics() const {
  return sdk ? sdk->stats() : adsdk::AdNetwork::Stats{};
}

std::optional<std::chrono::steady_clock::time_point> AdmobHandler_Vantor::NextEventDue() const {
  return sdk ? sdk->NextLatencyDue() : std::nullopt;
}

void AdmobHandler_Vantor::Start() {
  if (!sdk) {
    Log::Error("no ad network SDK: AdMob ads are off");
    return;
  }
  sdk->Initialize([] {});
  interstitial = sdk->CreateInterstitial(InterstitialAdID);
  rewardBasedVideo = sdk->CreateRewarded(rewardedVideoAdID);
  // The id has to be set before LoadAd, which passes it to the SDK. An SDK the manager already
  // holds is kept.
  if (AppOpenAdManager* appOpen = AppOpenAdManager::Instance) {
    if (!appOpen->sdk) appOpen->sdk = sdk;
    appOpen->SetID(AppOpenAdId);
    appOpen->LoadAd();
  }
  // The callback captures no adapter pointer; it looks Instance up on the main thread, so a state
  // change that arrives after destruction is dropped.
  appState_ = sdk->AppStateChanged.Subscribe([](adsdk::AppState state) {
    MainThread::Call([state] {
      if (AdmobHandler_Vantor* adapter = Instance) adapter->HandleAppStateChanged(state);
    });
  });
}

void AdmobHandler_Vantor::HandleAppStateChanged(adsdk::AppState state) {
  Log::Info(std::string("App State is ") + adsdk::ToString(state));
  if (state == adsdk::AppState::Foreground && AppOpenAdManager::Instance) {
    AppOpenAdManager::Instance->ShowAdIfAvailable();
  }
}

// Creates the interstitial on demand, so a caller that comes before Start still gets one as long
// as sdk is set. False means there is no ad object to load or show.
bool AdmobHandler_Vantor::EnsureInterstitial() {
  if (!interstitial && sdk) interstitial = sdk->CreateInterstitial(InterstitialAdID);
  return interstitial != nullptr;
}

void AdmobHandler_Vantor::Initialize() {
  EnsureInterstitial();
  const ServerDataHandler* data = ServerDataHandler::Instance;
  // The menu ad is preloaded only when AdMob heads the list: {ADMOB, other} starts a request,
  // {other, ADMOB} does not. The empty test must come first, because front() on an empty list is
  // undefined.
  if (data && !data->BaseData.MenuAds.empty() && data->BaseData.MenuAds.front() == ADS::ADMOB) {
    StartCoroutine(RequestInterstitial(RequestPage::Menu_Page));
  }
}

// ---- interstitials

void AdmobHandler_Vantor::LoadInterstitial() {
  // One report per load result, however often a load is asked for while one is pending.
  if (!interstitialLoaded_) {
    interstitialLoaded_ =
        interstitial->OnAdLoaded.Subscribe(OnMainThread([](AdmobHandler_Vantor& a) { a.HandleInterstitialLoaded(); }));
    interstitialFailed_ = interstitial->OnAdFailedToLoad.Subscribe([](adsdk::AdError error) {
      MainThread::Call([error] {
        if (AdmobHandler_Vantor* adapter = Instance) adapter->HandleInterstitialFailed(error);
      });
    });
  }
  interstitial->LoadAd(adsdk::AdRequest{});
}

// Waits one frame before deciding anything, so the component may be gone by then. That is why the
// routine goes on through the weak handle's adapter and not through this, and looks the hub up
// only after the wait.
engine::Routine AdmobHandler_Vantor::RequestInterstitial(RequestPage requestPage) {
  engine::Weak<AdmobHandler_Vantor> self(this);
  co_await engine::NextFrame();
  AdmobHandler_Vantor* adapter = self.Get();
  PluginManager* hub = PluginManager::Instance;
  if (!adapter || !hub || !hub->isInternetAvailable) co_return;

  if (requestPage == RequestPage::Game_Page) {
    // An ownership that is not known yet counts as not owned, so the request goes on.
    if (NoAdsOwned().value_or(false)) {
      // A no-ads owner is never shown an interstitial, so retrying would never end: the walk
      // ends here and the slot is free for the next request.
      Log::Error("Admob Request Still In Delay Time");
      hub->LoadedAd = ADS::NONE;
      co_return;
    }
    // Without server data the delay is 0, and any positive lastShown passes.
    const float delay = ServerDataHandler::Instance ? ServerDataHandler::Instance->BaseData.AdsDelay.AdToAdDelay : 0.0f;
    // The delay must be exceeded, not just reached: with a delay of 30, a lastShown of 30 goes to
    // the fallback and 30.5 goes on to load.
    if (!(hub->lastShown > delay)) {
      // The next list entry is asked for, which for AdMob runs this routine again next frame.
      Log::Error("Admob Request Still In Delay Time");
      hub->InterstitialFallbackStep();
      co_return;
    }
    if (!adapter->EnsureInterstitial()) co_return;
    // An ad that is already loaded fills the slot directly, without another load or load event.
    if (adapter->interstitial->IsLoaded()) {
      Log::Error("Admob Request Loaded");
      hub->LoadedAd = ADS::ADMOB;
      co_return;
    }
    adapter->LoadInterstitial();
  } else if (requestPage == RequestPage::Menu_Page) {
    if (!adapter->EnsureInterstitial() || adapter->interstitial->IsLoaded()) co_return;
    adapter->LoadInterstitial();
  }
}

// The ids are zeroed even when there is no interstitial, so a result already queued for the main
// thread finds zero and is ignored.
void AdmobHandler_Vantor::UnsubscribeInterstitialLoad() {
  if (interstitial) {
    if (interstitialLoaded_) interstitial->OnAdLoaded.Unsubscribe(interstitialLoaded_);
    if (interstitialFailed_) interstitial->OnAdFailedToLoad.Unsubscribe(interstitialFailed_);
  }
  interstitialLoaded_ = interstitialFailed_ = 0;
}

void AdmobHandler_Vantor::HandleInterstitialLoaded() {
  if (!interstitialLoaded_) return;
  // Dropping the subscriptions first lets a new request made from here on subscribe afresh, and
  // makes a second queued result a no-op.
  UnsubscribeInterstitialLoad();
  PluginManager* hub = PluginManager::Instance;
  // In the start-up scene either result, loaded or failed, completes the hub's wait for AdMob.
  if (InStartupScene()) {
    isIntialized = true;
    if (hub) hub->OnAdmobInitialized();
  }
  // Restarts the measure that the Game_Page delay test reads. At 0 even a delay of 0 is not
  // exceeded, so a request made right now would take the fallback.
  if (hub) hub->lastShown = 0;
  Log::Error("Admob Request Loaded");
  if (hub) hub->LoadedAd = ADS::ADMOB;
}

void AdmobHandler_Vantor::HandleInterstitialFailed(const adsdk::AdError& error) {
  if (!interstitialFailed_) return;
  UnsubscribeInterstitialLoad();
  Log::Error("Admob Request Failed");
  Log::Info("interstitial load error: " + error.message);
  PluginManager* hub = PluginManager::Instance;
  if (InStartupScene()) {
    isIntialized = true;
    if (hub) hub->OnAdmobInitialized();
    // A failure at start-up ends here and does not walk on to the next list entry.
    return;
  }
  if (hub) hub->InterstitialFallbackStep();
}

bool AdmobHandler_Vantor::IsInterstitialLoaded() const { return interstitial && interstitial->IsLoaded(); }

void AdmobHandler_Vantor::ShowInterstialAd() {
  if (!EnsureInterstitial()) return;
  // Repeated calls before the ad closes share one subscription, so one closing moves the menu-ad
  // page on only once.
  if (!interstitialClosed_) {
    interstitialClosed_ =
        interstitial->OnAdClosed.Subscribe(OnMainThread([](AdmobHandler_Vantor& a) { a.HandleInterstitialClosed(); }));
  }
  interstitial->Show();
}

void AdmobHandler_Vantor::HandleInterstitialClosed() {
  if (!interstitialClosed_) return;
  if (interstitial) interstitial->OnAdClosed.Unsubscribe(interstitialClosed_);
  interstitialClosed_ = 0;
  // The hub freed its slot when it asked to show; the menu-ad page (if that is where the ad
  // was shown) moves on to the game.
  OnAdCloseMainThread();
}

// The argument is the fallback answer for when no menu-ad page is connected; the result is not
// used.
void AdmobHandler_Vantor::OnAdCloseMainThread() { AdHooks::LoadGameScene.Call(false); }

// ---- rewarded videos

void AdmobHandler_Vantor::RequestRewardedVideo() {
  if (!rewardBasedVideo && sdk) rewardBasedVideo = sdk->CreateRewarded(rewardedVideoAdID);
  if (!rewardBasedVideo) return;
  // A video that is already loaded is reported at once, since no load is started that could report
  // it later.
  if (rewardBasedVideo->IsLoaded()) {
    Log::Error("Admob Rewarded Video Request Loaded");
    if (PluginManager::Instance) PluginManager::Instance->LoadedRewardedAd = ADS::ADMOB;
    return;
  }
  // A request made while a load is pending reuses the existing handlers, so each result is
  // reported once.
  if (!rewardedLoaded_) {
    rewardedLoaded_ =
        rewardBasedVideo->OnAdLoaded.Subscribe(OnMainThread([](AdmobHandler_Vantor& a) { a.HandleRewardedLoaded(); }));
    rewardedFailed_ = rewardBasedVideo->OnAdFailedToLoad.Subscribe([](adsdk::AdError error) {
      MainThread::Call([error] {
        if (AdmobHandler_Vantor* adapter = Instance) adapter->HandleRewardedFailed(error);
      });
    });
  }
  rewardBasedVideo->LoadAd(adsdk::AdRequest{});
}

void AdmobHandler_Vantor::UnsubscribeRewardedLoad() {
  if (rewardBasedVideo) {
    if (rewardedLoaded_) rewardBasedVideo->OnAdLoaded.Unsubscribe(rewardedLoaded_);
    if (rewardedFailed_) rewardBasedVideo->OnAdFailedToLoad.Unsubscribe(rewardedFailed_);
  }
  rewardedLoaded_ = rewardedFailed_ = 0;
}

void AdmobHandler_Vantor::HandleRewardedLoaded() {
  if (!rewardedLoaded_) return;
  UnsubscribeRewardedLoad();
  Log::Error("Admob Rewarded Video Request Loaded");
  if (PluginManager::Instance) PluginManager::Instance->LoadedRewardedAd = ADS::ADMOB;
}

void AdmobHandler_Vantor::HandleRewardedFailed(const adsdk::AdError& error) {
  if (!rewardedFailed_) return;
  // Must come before the fallback step: if that step asks AdMob again, RequestRewardedVideo has to
  // find the ids at zero to subscribe, and a later unsubscribe would remove the new handlers.
  UnsubscribeRewardedLoad();
  Log::Error("Admob Rewarded Video Request Failed");
  Log::Info("rewarded load error: " + error.message);
  if (PluginManager::Instance) PluginManager::Instance->RewardedFallbackStep();
}

void AdmobHandler_Vantor::ShowRewardedVideo() {
  if (!rewardBasedVideo) return;
  // While the outcome of a showing is still awaited, its handlers and its number stay in use. The
  // first showing is number 1, and a queued close from it is dropped once rewardShowing_ has
  // become 2.
  if (!rewardEarned_) {
    // Both outcome handlers of one showing carry its number, so an outcome of an earlier
    // showing that is still on its way to the main thread cannot count for this one.
    const std::uint64_t showing = ++rewardShowing_;
    rewardEarned_ = rewardBasedVideo->OnUserEarnedReward.Subscribe([showing](adsdk::Reward) {
      MainThread::Call([showing] {
        if (AdmobHandler_Vantor* adapter = Instance; adapter && adapter->rewardShowing_ == showing) {
          adapter->HandleRewardEarned();
        }
      });
    });
    rewardedClosed_ = rewardBasedVideo->OnAdClosed.Subscribe([showing] {
      MainThread::Call([showing] {
        if (AdmobHandler_Vantor* adapter = Instance; adapter && adapter->rewardShowing_ == showing) {
          adapter->HandleRewardedClosed();
        }
      });
    });
  }
  rewardBasedVideo->Show();
}

// Reward and close are dropped as a pair, so whichever is handled first settles the showing.
void AdmobHandler_Vantor::UnsubscribeRewardedShow() {
  if (rewardBasedVideo) {
    if (rewardEarned_) rewardBasedVideo->OnUserEarnedReward.Unsubscribe(rewardEarned_);
    if (rewardedClosed_) rewardBasedVideo->OnAdClosed.Unsubscribe(rewardedClosed_);
  }
  rewardEarned_ = rewardedClosed_ = 0;
}

void AdmobHandler_Vantor::HandleRewardEarned() {
  if (!rewardEarned_) return;
  UnsubscribeRewardedShow();  // so the close that follows is not reported
  if (PluginManager::Instance) PluginManager::Instance->OnRewardedVideoFinished();
}

// Reached only when no reward was handled for this showing, because HandleRewardEarned clears the
// close subscription too.
void AdmobHandler_Vantor::HandleRewardedClosed() {
  if (!rewardedClosed_) return;
  UnsubscribeRewardedShow();
  PluginManager* hub = PluginManager::Instance;
  if (!hub) return;
  // The slot is emptied before the new request because RequestRewardedVideo can fill it
  // immediately when a video is already loaded; clearing afterwards would wipe that result.
  hub->LoadedRewardedAd = ADS::NONE;
  hub->RequestRewardedVideoAd();
  hub->OnRewardVideoMiddleClosed();
}

// ---- banners

bool AdmobHandler_Vantor::IsBannerAdAvailable() const {
  // Tested from left to right, so a missing hub, no internet or missing server data all count as
  // unavailable before the server's switch is read.
  return PluginManager::Instance && PluginManager::Instance->isInternetAvailable && ServerDataHandler::Instance &&
         ServerDataHandler::Instance->BaseData.isBannerAdAvailable;
}

bool AdmobHandler_Vantor::IsMiniBannerAdAvailable() const {
  return PluginManager::Instance && PluginManager::Instance->isInternetAvailable && ServerDataHandler::Instance &&
         ServerDataHandler::Instance->BaseData.isMiniBannerAdAvailable;
}

bool AdmobHandler_Vantor::IsAdaptiveBannerAdAvailable() const {
  return PluginManager::Instance && PluginManager::Instance->isInternetAvailable && ServerDataHandler::Instance &&
         ServerDataHandler::Instance->BaseData.isAdaptiveBannerAdAvailable;
}

// Shows one banner kind through the caller's own view and position, both passed by reference and
// updated here. The same position shows the existing view again without a load; another position
// destroys it and loads a new one. For example, Top then Top reuses the view, while Top then
// Bottom replaces it.
void AdmobHandler_Vantor::ShowBannerOfKind(std::shared_ptr<adsdk::BannerView>& view, adsdk::AdPosition& previous,
                                           adsdk::AdSize size, bool available, adsdk::AdPosition adPosition) {
  if (!available || !sdk) return;
  if (view) {
    // The stored position counts only while a view exists, so its initial value of Top cannot stop
    // the first banner from being created.
    if (adPosition == previous) {
      view->Show();
      return;
    }
    view->Destroy();
    view.reset();
  }
  // The SDK displays a new view once it has loaded.
  view = sdk->CreateBanner(BannerAdId, size, adPosition);
  view->LoadAd(adsdk::AdRequest{});
  previous = adPosition;
}

void AdmobHandler_Vantor::ShowBannerView(adsdk::AdPosition adPosition) {
  ShowBannerOfKind(bannerView, PreviousBannerViewAdPosition, adsdk::AdSize::MediumRectangle(), IsBannerAdAvailable(),
                   adPosition);
}

void AdmobHandler_Vantor::ShowMiniBannerView(adsdk::AdPosition adPosition) {
  ShowBannerOfKind(MiniBannerView, PreviousMiniBannerViewAdPosition, adsdk::AdSize::Banner(), IsMiniBannerAdAvailable(),
                   adPosition);
}

void AdmobHandler_Vantor::ShowAdaptiveBannerView(adsdk::AdPosition adPosition) {
  // Without a hub the banner is sized for landscape.
  const bool portrait = PluginManager::Instance && PluginManager::Instance->isPotraitGame;
  ShowBannerOfKind(AdaptiveBannerView, PreviousAdapterBannerViewAdPosition,
                   adsdk::AdSize::AnchoredAdaptive(portrait ? adsdk::ScreenOrientation::Portrait
                                                            : adsdk::ScreenOrientation::Landscape),
                   IsAdaptiveBannerAdAvailable(), adPosition);
}

// Hiding keeps the view, so the next show at the same position needs no new load.
void AdmobHandler_Vantor::HideBannerView() {
  if (bannerView) bannerView->Hide();
}

void AdmobHandler_Vantor::HideMiniBannerView() {
  if (MiniBannerView) MiniBannerView->Hide();
}

void AdmobHandler_Vantor::HideAdaptiveBannerView() {
  if (AdaptiveBannerView) AdaptiveBannerView->Hide();
}
