#include "app/scenes/ServiceWiring.h"

#include "ads/AdHooks.h"
#include "ads/MenuAdHandler_Vantor.h"
#include "analytics/AnalyticsHandler_Vantor.h"
#include "data/GameDataHandler.h"
#include "hub/HubHooks.h"
#include "hub/PluginManager.h"
#include "l10n/L10nHooks.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LanguageSelection.h"
#include "native/CallMethod.h"
#include "native/NativeHooks.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"
#include "platform/StandInTexts.h"
#include "social/GooglePlayGamesHandler.h"
#include "social/SocialHooks.h"
#include "store/BridgeManager_Vantor.h"
#include "store/InappPurchaseHandler.h"
#include "store/SubscriptionHandler.h"

namespace {

void ConnectHub() {
  HubHooks::NoInternetLoadGameData.Connect([] {
    if (GameDataHandler::Instance) GameDataHandler::Instance->NoInternetLoadGameData();
  });
  HubHooks::OfflineSubscriptionBenefit.Connect([] {
    if (BridgeManager_Vantor::Instance) BridgeManager_Vantor::Instance->Give_OfflineSubscriptionBenifit();
  });
  // Start-up's store start, and the menu-ad page's retry after a failed one.
  HubHooks::InitializeStore.Connect([] {
    if (InappPurchaseHandler::Instance) InappPurchaseHandler::Instance->Initialize();
  });
  // The hub comes in as an argument, so these providers need no Instance check.
  HubHooks::StartHouseAdDownloads.Connect([](PluginManager& hub) { hub.StartHouseAdDownloads(); });
  HubHooks::ContinueAfterStartupChecks.Connect([](PluginManager& hub) { hub.ContinueAfterStartupChecks(); });
  // The download is a coroutine, so it is started on the hub, which then drives it across frames.
  HubHooks::DownloadExitGameTexture.Connect(
      [](PluginManager& hub) { hub.StartCoroutine(hub.DownloadExitGameTexture()); });
  HubHooks::ShowUpdateVersionDailog.Connect([](PluginManager& hub) {
    // The dialog needs the native bridge. False tells the hub that nothing was shown, and true
    // that the dialog was requested.
    if (!VantorLibHandler_Vantor::Instance) return false;
    hub.ShowUpdateVersionDailog();
    return true;
  });
}

void ConnectL10n() {
  L10nHooks::PushLanguagePage.Connect([](LanguageSelection& page, std::shared_ptr<CallMethod>& entry) {
    if (!VantorLibHandler_Vantor::Instance) return;
    if (StackManager* stack = StackManager::OfBridge()) {
      // PushOnce gets a function that builds the entry, together with the page's own entry pointer
      // by reference. The function refers to the page without owning it, so the page must still
      // exist when it runs.
      stack->PushOnce(entry, [&page] { return CallMethod::ForPage(page, &LanguageSelection::OnCloseClick); });
    }
  });
  L10nHooks::PopLanguagePage.Connect([] {
    if (!VantorLibHandler_Vantor::Instance) return;
    // No entry is passed, so this relies on the language page being the top one when it closes.
    if (StackManager* stack = StackManager::OfBridge()) stack->PopTop();
  });
  L10nHooks::OnSignInEvent.Connect([](bool isSignIn) {
    if (BridgeManager_Vantor::Instance) BridgeManager_Vantor::Instance->OnSignInEvent(isSignIn);
  });
  L10nHooks::PlayGamesSignedIn.Connect(
      [] { return GooglePlayGamesHandler::Instance && GooglePlayGamesHandler::Instance->isSignIn; });
}

void ConnectNative() {
  NativeHooks::ToastContent.Connect([](const std::string& msg) {
    if (!BridgeManager_Vantor::Instance) return false;
    BridgeManager_Vantor::Instance->ToastContent(msg);
    return true;
  });
  NativeHooks::ShowExitPage.Connect([] {
    if (!BridgeManager_Vantor::Instance) return false;
    BridgeManager_Vantor::Instance->ShowExitPage();
    return true;
  });
  NativeHooks::OnPromoCodeSuccess.Connect([](PluginManager& hub, int gift) { hub.OnPromoCodeSuccess(gift); });
}

void ConnectAds() {
  // Through the hub's own entry point (with its internet check), while the fan-out is there.
  AdHooks::SetReachedPage.Connect([](AdHooks::Page page) {
    // Both are needed: the hub is the way in, and the analytics handler is what it passes the page
    // on to.
    if (!AnalyticsHandler_Vantor::Instance || !PluginManager::Instance) return;
    // The two Page enums belong to different libraries and are matched by hand. A value added to
    // AdHooks::Page needs a case here, otherwise the call ends without reporting anything.
    switch (page) {
      case AdHooks::Page::LC_page:
        PluginManager::Instance->SetReachedPage(AnalyticsHandler_Vantor::Page::LC_page);
        return;
      case AdHooks::Page::LF_page:
        PluginManager::Instance->SetReachedPage(AnalyticsHandler_Vantor::Page::LF_page);
        return;
      case AdHooks::Page::Pause_To_Home:
        PluginManager::Instance->SetReachedPage(AnalyticsHandler_Vantor::Page::Pause_To_Home);
        return;
    }
  });
  AdHooks::OnNoRewardedVideoAdsFound.Connect([] {
    if (BridgeManager_Vantor::Instance) BridgeManager_Vantor::Instance->OnNoRewardedVideoAdsFound();
  });
  AdHooks::OnRewardVideoMiddleClosed.Connect([] {
    if (BridgeManager_Vantor::Instance) BridgeManager_Vantor::Instance->OnRewardVideoMiddleClosed();
  });
  // The AdMob adapter and a finished cloud sign-in move the menu-ad page on.
  AdHooks::LoadGameScene.Connect([] {
    // False lets the caller know that no menu-ad page is present to move on.
    if (!MenuAdHandler_Vantor::Instance) return false;
    MenuAdHandler_Vantor::Instance->LoadGameScene();
    return true;
  });
  // The more-games corner icon stays hidden while the subscription page is shown.
  AdHooks::SubscriptionPageShown.Connect(
      [] { return SubscriptionHandler::Instance && SubscriptionHandler::Instance->isShowing(); });
}

void ConnectSocial() {
  // Same target as the sign-in hook in ConnectL10n, since each library declares a hook of its own.
  SocialHooks::OnSignInEvent.Connect([](bool isSignIn) {
    if (BridgeManager_Vantor::Instance) BridgeManager_Vantor::Instance->OnSignInEvent(isSignIn);
  });
}

// The desktop stand-ins' own screens read in the player's language too.
void ConnectStandIns() {
  StandInTexts::Translate.Connect(
      [](std::string_view english) { return LanguageHandler::GetCurrentLanguageText(english); });
}

}  // namespace

void ServiceWiring::Connect() {
  ConnectHub();
  ConnectL10n();
  ConnectNative();
  ConnectAds();
  ConnectSocial();
  ConnectStandIns();
}
