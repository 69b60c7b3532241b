#include "hub/PluginManager.h"

#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "data/GameDataHandler.h"
#include "hub/ConfigJson.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/InternetHandler.h"
#include "hub/ReferenceConfig.h"
#include "hub/RequestGuard.h"
#include "hub/ServerDataHandler.h"
#include "engine/GameObject.h"
#include "engine/ui/UIText.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "native/NativeDialogType.h"
#include "native/NativeServiceHooks.h"
#include "native/ToastPopupScript.h"
#include "native/VantorLibHandler_Vantor.h"
#include "hub/ServerTimeText.h"
#include "store/BridgeManager_Vantor.h"
#include "store/InappPurchaseHandler.h"

using engine::Log;

PluginManager* PluginManager::Instance = nullptr;
int PluginManager::RotationInterstitialAdsPreference = -1;
int PluginManager::RotationRewardedAdsPreference = -1;
int PluginManager::LevelFailCount = 0;

void PluginManager::Awake() {
  Instance = this;
  engine::SceneManager::DontDestroyOnLoad(gameObject());
  Log::Info(engine::Application::persistentDataPath());
}

void PluginManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void PluginManager::Start() {
  if (!InternetHandler::Instance) {
    Log::Error("no connectivity probe in the start-up scene; starting offline");
    OnConnectivityChecked(false);
    return;
  }
  engine::Weak<PluginManager> self(this);
  StartCoroutine(InternetHandler::Instance->CheckInternetConnection([self](bool isConnected) {
    if (PluginManager* hub = self.Get()) hub->OnConnectivityChecked(isConnected);
  }));
}

void PluginManager::Update() { lastShown += engine::Time::deltaTime(); }

void PluginManager::OnConnectivityChecked(bool isConnected) {
  isInternetAvailable = isConnected;
  Log::Info(std::string("internet available: ") + (isConnected ? "true" : "false"));
  StartCoroutine(HitServer());
  if (GameDataHandler::Instance) GameDataHandler::Instance->NoInternetLoadGameData();
  // Offline, the store cannot confirm the subscription: the record's own expiry decides.
  if (!isConnected && BridgeManager_Vantor::Instance) BridgeManager_Vantor::Instance->Give_OfflineSubscriptionBenifit();
  if (isConnected) {
    RequestingServerData();
  } else {
    OnServerDataLoaded();
  }
}

void PluginManager::RequestingServerData() {
  if (!ServerDataHandler::Instance) {
    Log::Error("no configuration holder in the start-up scene");
    OnServerDataLoaded();
    return;
  }
  StartCoroutine(ServerDataHandler::Instance->LoadServerData());
}

void PluginManager::OnServerDataLoaded() {
  if (ServerDataHandler::Instance) lastShown = ServerDataHandler::Instance->BaseData.AdsDelay.AdToAdDelay;
  StartHouseAdDownloads();
  if (isInternetAvailable && ServerDataHandler::Instance && !ServerDataHandler::Instance->BaseData.ExitGame.gameLink.empty()) {
    StartCoroutine(DownloadExitGameTexture());
  }
  CheckGameUpdatedVersion();
}

void PluginManager::StartupInitializeTasks() { CheckGameUpdatedVersion(); }

void PluginManager::CheckGameUpdatedVersion() {
  // The update dialog needs the native bridge; without it the check is skipped.
  if (isInternetAvailable && ServerDataHandler::Instance && VantorLibHandler_Vantor::Instance &&
      ServerDataHandler::Instance->BaseData.version.armv7 != engine::Application::version()) {
    ShowUpdateVersionDailog();
    return;
  }
  ContinueAfterStartupChecks();
}

void PluginManager::ShowUpdateVersionDailog() {
  if (!VantorLibHandler_Vantor::Instance) return;
  Log::Info("update dialog: configured version \"" + ServerDataHandler::Instance->BaseData.version.armv7 +
            "\", running " + engine::Application::version());
  VantorLibHandler_Vantor::Instance->ShowAlertDialog(
      LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kPleaseUpdateTheGame),
      LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kUpdate),
      LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kCancel), NativeDialogType::UPDATEPOPUP);
}

void PluginManager::OnUpdateVersionCancel() { LoadNextScene(); }
void PluginManager::ContinueToGame() { LoadNextScene(); }
void PluginManager::OnAdmobInitialized() { LoadNextScene(); }

void PluginManager::LoadNextScene() {
  awaitingMenuAd = false;  // whoever moves start-up on ends its wait for the menu creative
  if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable) {
    OnDataLoaded();
  }
  engine::SceneManager::LoadScene(NextScene);
}

void PluginManager::OnDataLoaded() {
  if (InappPurchaseHandler::Instance) InappPurchaseHandler::Instance->Initialize();
}

engine::DateTime PluginManager::CurrentDateTime() const {
  return currentDateTime.AddSeconds(engine::DeviceClock::Current().SecondsSinceStartup());
}

engine::DateTime PluginManager::DeviceTime() {
  // The device's local reading converted to UTC: the server's time, the store's expiry dates
  // and the record's stamps are all compared in that one base.
  const engine::DeviceClock& clock = engine::DeviceClock::Current();
  return clock.LocalNow().AddSeconds(-clock.UtcOffsetSeconds());
}

void PluginManager::ShowToast(const std::string& msg) {
  Log::Info("toast: " + msg);
  if (engine::GameObject* panel = toastPopUp.Get()) {
    // The entitlement bridge composes the text; without it the panel shows the message as it
    // is (that operation's plain case).
    if (NativeServiceHooks::ToastContent) {
      NativeServiceHooks::ToastContent(msg);
    } else if (auto* text = panel->GetComponentInChildren<engine::UIText>(true)) {
      text->SetText(msg);
    }
    if (ToastPopupScript::Instance) ToastPopupScript::Instance->ShowToast();
    return;
  }
  if (VantorLibHandler_Vantor::Instance) VantorLibHandler_Vantor::Instance->ShowToast(msg);
}

engine::Routine PluginManager::ShowDelayToast(float Delaytime, std::string msg) {
  co_await engine::WaitForSeconds(Delaytime);
  if (Instance) Instance->ShowToast(msg);
}

void PluginManager::ShowLoading() {
  if (VantorLibHandler_Vantor::Instance) VantorLibHandler_Vantor::Instance->ShowLoading();
}

void PluginManager::DismissLoading() {
  if (VantorLibHandler_Vantor::Instance) VantorLibHandler_Vantor::Instance->DismissLoading();
}

std::optional<engine::DateTime> PluginManager::ParseServerTime(const std::string& body) {
  return ServerTimeText::Parse(body);
}

engine::Routine PluginManager::HitServer() {
  if (!isInternetAvailable) {
    currentDateTime = DeviceTime();
    co_return;
  }
  RequestGuard request(engine::WebRequest::Get(GameConstants_Vantor::DATE_TIME_URL),
                       timeRequestTimeoutSeconds, kMaxTimeAnswerBytes);
  co_await engine::WaitUntil([&] { return request->isDone(); });
  std::optional<engine::DateTime> parsed;
  if (request->result() == engine::WebRequest::Result::Success) {
    parsed = ParseServerTime(request->text());
    if (!parsed) Log::Warning("server time answer not understood, using device time");
  } else {
    Log::Warning("server time request failed: " + request->error());
  }
  currentDateTime = parsed ? *parsed : DeviceTime();
  Log::Info("server time: " + currentDateTime.ToString());
}

void PluginManager::CreateDefaultServerJSON() {
  Log::Info(ConfigJson::ToJson(ReferenceConfig::DefaultCommonData()));
  Log::Info(ConfigJson::ToJson(ReferenceConfig::DefaultBaseData()));
}
