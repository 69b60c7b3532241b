#pragma once
// The service hub: one long-lived object in the start-up scene through which every screen
// reaches the publisher's services. Its operations are grouped by subsystem, and each group is
// defined in a file named PluginManager_<Group>.cpp in the library of its subsystem (start-up
// and scene flow in hub/PluginManager.cpp):
//
//   hub/PluginManager.cpp (deadlane_hub): start-up and scene flow, the server time
//   ads/PluginManager_Ads.cpp (deadlane_ads): ad operations (interstitials, rewarded videos,
//     banners)
//   ads/PluginManager_HouseAds.cpp (deadlane_ads): house ads (creative downloads, the menu
//     creative's wait)
//   native/PluginManager_Native.cpp (deadlane_native): native bridge, exit page and store links
//     (toasts, the loading indicator and the update dialog of the start-up flow too)
//   popups/PluginManager_Popups.cpp (deadlane_popups): popups (rate, share, promo code)
//   store/PluginManager_Store.cpp (deadlane_store): store operations (purchases, prices)
//   analytics/PluginManager_Analytics.cpp (deadlane_analytics): analytics operations
//   social/PluginManager_Social.cpp (deadlane_social): social operations (logins, Facebook,
//     Play Games)
//
// A group's library links hub (never the other way round), so the hub library alone leaves the
// other groups undefined: a program or suite that calls them links their libraries.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/Routine.h"
#include "engine/Weak.h"
#include "hub/ADS.h"
#include "hub/RewardVideoCallback.h"
#include "platform/ads/AdSdkTypes.h"

// Types of the subsystems' operations, defined in the subsystems' own headers (ads/BannerType.h,
// analytics/AnalyticsHandler_Vantor.h, native/NativeShare.h, social/LoginType.h).
enum class BannerType : int;
enum class AnalyticsPage : int;
enum class NativeShare : int;
enum class LoginType : int;

namespace engine {
class GameObject;
struct Texture;
class UIText;
}  // namespace engine
namespace purchasing {
struct Product;
}  // namespace purchasing

class PluginManager : public engine::Component {
 public:
  static PluginManager* Instance;

  // ---- settings of the start-up scene
  std::string BaseDataURL;
  bool isPotraitGame = false;
  std::string NextScene = "MainMenu";

  // ---- start-up state
  float lastShown = 0;  // ad clock, seconds of game time
  bool isInternetAvailable = false;
  engine::DateTime currentDateTime = engine::DateTime::MinValue();  // UTC

  // ---- ad state (served by the ad operations)
  ADS LoadedAd = ADS::NONE;
  int RequestInterstitialIndex = 0;
  int BackupRotationalInterstitialAdsCountInGame = 0;
  ADS LoadedRewardedAd = ADS::NONE;
  int RewardedVideoAdIndex = 0;
  int BackupRotationalRewardedAdsCountInGame = 0;
  RewardVideoCallback RewardSuccessEvent;  // the pending reward callback; at most one
  static int RotationInterstitialAdsPreference;
  static int RotationRewardedAdsPreference;
  static int LevelFailCount;

  // Seconds the server-time request may take before device time is used.
  double timeRequestTimeoutSeconds = 10.0;
  // Largest server-time answer accepted.
  static constexpr std::size_t kMaxTimeAnswerBytes = 1024;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- start-up and scene flow (the update dialog, toasts and the loading indicator, which
  // need the native bridge, are defined in native/PluginManager_Native.cpp)
  void RequestingServerData();
  void OnServerDataLoaded();
  void StartupInitializeTasks();
  void CheckGameUpdatedVersion();
  void ShowUpdateVersionDailog();
  void OnUpdateVersionCancel();
  void ContinueToGame();
  void OnVantorAdLoaded();
  void OnAdmobInitialized();
  void LoadNextScene();
  void OnDataLoaded();
  void OnGifAdLoaded();
  // currentDateTime plus the real seconds since the app started (the device's monotonic clock).
  engine::DateTime CurrentDateTime() const;
  // The device's date and time in UTC, used when the server's time cannot be had.
  static engine::DateTime DeviceTime();
  void ShowToast(const std::string& msg);
  engine::Routine ShowDelayToast(float Delaytime, std::string msg);
  void ShowLoading();
  void DismissLoading();
  engine::Routine HitServer();
  // Called once with the probe's answer.
  void OnConnectivityChecked(bool isConnected);
  // Reads the server-time text "dd-MM-yyyy#HH:mm:ss" (one or two digits for all but the
  // year); anything else is no time.
  static std::optional<engine::DateTime> ParseServerTime(const std::string& body);
  // Logs the two reference configuration documents.
  void CreateDefaultServerJSON();

  // ---- ad operations (defined in ads/PluginManager_Ads.cpp)
  // Interstitials: start a request in the configured order, walk the list from a position,
  // show the loaded one.
  void RequestInterstitial();
  void RequestRotationInterstitialAd();
  void RequestInterstitial(int index);
  void ShowInterstialAd();
  // Delayed interstitials after a level (and the page each one reports).
  void ShowLevelCompletedInterstitialAd();
  void ShowLevelFailedInterstitialAd();
  void ShowPauseToHomeInterstitalAd();
  engine::Routine LevelCompletedInterstitialRoutine();
  engine::Routine LevelFailedInterstitialRoutine();
  // Rewarded videos and the outcome of one that was shown.
  void RequestRewardedVideoAd();
  void RequestRotationRewardedAd();
  void RequestRewardedVideoAd(int index);
  void ShowRewardedVideoAd();
  void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
  void OnRewardedVideoFinished();
  void OnRewardVideoMiddleClosed();
  void VideoWatchedSuccessfully(bool isRewarded);
  // What a network adapter does when a load fails (or a request is held back): try the next
  // position of the list.
  void InterstitialFallbackStep();
  void RewardedFallbackStep();
  void ShowBanner(BannerType bannerType, adsdk::AdPosition adPosition);
  void HideBanner(BannerType bannerType);
  void OnNoAdsFound();

  // ---- native bridge, exit page and store links (defined in native/PluginManager_Native.cpp)
  // The in-game toast panel (a setting of the start-up scene); when set, toasts show there
  // instead of as native toasts.
  engine::Weak<engine::GameObject> toastPopUp;
  // Picture of the game promoted on the exit page.
  std::shared_ptr<engine::Texture> gameExitTexture;
  // Downloads the picture at the configuration's `ExitGame.gameLink` into `gameExitTexture`;
  // run once the configuration is loaded, when online and the link is set. A failed or
  // undecodable picture leaves the texture as it was, and is logged.
  engine::Routine DownloadExitGameTexture();
  // A link of the served configuration: an address of its own, or one relative to the
  // configuration document's address ("/creatives/x.jpg", "x.jpg"), resolved as a browser does.
  static std::string ResolveConfigLink(const std::string& documentUrl, const std::string& link);
  double exitPictureTimeoutSeconds = 10.0;
  static constexpr std::size_t kMaxExitPictureBytes = std::size_t{4} << 20;
  // Opens this app's store page.
  void RateUS();
  // Opens the publisher's other games: a package's store page, or a search by publisher name.
  void MoreGames();
  void NativeShare(::NativeShare nativeShare);
  // The back key's exit-page hook (exitPageAdType 2).
  void ExitPage();
  // ---- end of native bridge, exit page and store links

  // ---- popups (defined in popups/PluginManager_Popups.cpp)
  // The native rate dialog at a listed level while the player has not rated.
  void ShowRatePopUp(int levelNumber);
  void ShowRatePopUp();
  // The native share dialog at a listed level.
  void ShowSharePopUp(int levelNumber);
  void ShowSharePopUp();
  // The native promo-code dialog (with a text field).
  void ShowPromoPage(const std::string& msg, const std::string& yesButtonName, const std::string& noButtonName);
  // A valid, first-time promo code: the toast of its success.
  void OnPromoCodeSuccess(int gift);
  // Whether the preference key "RATED" exists.
  bool IsRated() const;
  // ---- end of popups

  // ---- store operations (defined in store/PluginManager_Store.cpp)
  enum class InAppPriceType {
    Normal = 0,
    DisCount = 1,
    Normal_Subscription = 2,
    Normal_Discount = 3,
    Subscription = 4
  };
  // Buys the product of group NormalProductIndex that the price type chooses, or reports it
  // owned; a group position outside the groups, or a product the store did not return, starts
  // nothing (logged).
  void PurchaseProduct(int NormalProductIndex, InAppPriceType inAppPriceType);
  // Shows the stored price of the product the price type chooses ("Buy" without one).
  void SetProductText(int NormalProductIndex, engine::UIText* textObj, InAppPriceType inAppPriceType);
  // A restored or new purchase: each group holding it hands its first product's position in
  // InAppProducts to the entitlement bridge.
  void OnProductPurchased(const purchasing::Product& product);
  // "d-M-yyyy#H:m:s" (the server-time form); nothing for any other text.
  static std::optional<engine::DateTime> StringToDateTime(const std::string& dateType);
  // ---- end of store operations

  // ---- analytics operations (defined in analytics/PluginManager_Analytics.cpp)
  // Forwarded to the fan-out only when it exists and isInternetAvailable is set; otherwise
  // the event is dropped.
  void SetReachedPage(AnalyticsPage page);
  void SetReachedPage(AnalyticsPage page, int levelNo);
  void SetReachedPage(const std::string& page);
  void SetReachedPage(const std::string& page, int levelNo);
  // ---- end of analytics operations

  // ---- social operations (defined in social/PluginManager_Social.cpp)
  void Login(LoginType loginType);
  // An unguarded Facebook login, and a share of the fixed link.
  void FB_LOGIN();
  void FB_SHARE();
  // Play Games: a sign-in that shows the leaderboard or the achievements afterwards.
  void ShowLeaderboard();
  void ShowAcheivments();
  void UnlockAchievment(const std::string& id);
  void PushScoreToLeaderboard(const std::string& id, std::int64_t score);
  // Signs out when signed in, otherwise signs in.
  void GoogleSignIn();
  void GoogleSignInOnStart();
  // Sign-in changes, passed to the game's sign-in hook.
  void OnSignIn(bool isSignIn);
  void OnSignOut(bool isSignIn);
  // ---- end of social operations
  // ---- house ads (defined in ads/PluginManager_HouseAds.cpp)
  // Real seconds start-up waits for the menu-ad creative before it moves on without it.
  float menuAdWaitSeconds = 10.0f;
  // Start-up is waiting for the menu-ad step (OnVantorAdLoaded moves on).
  bool awaitingMenuAd = false;
  // Starts the menu-ad and GIF-ad freshness checks and downloads once the configuration is in.
  void StartHouseAdDownloads();
  // Where start-up goes after its checks: on to the next scene, or, while the menu-ad creative
  // is still coming, waiting for it (bounded by menuAdWaitSeconds).
  void ContinueAfterStartupChecks();
  engine::Routine MenuAdWaitLimit();
  // The menu-ad step ended without a creative (its download failed): a start-up waiting for it
  // moves on at once.
  void OnVantorAdUnavailable();
  // ---- end of house ads
};
