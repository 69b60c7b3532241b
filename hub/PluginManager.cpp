/*
 * Carries the app from the connectivity probe to the first game scene. Start hands the probe's
 * answer to OnConnectivityChecked, which starts the clock request and, when online, the
 * configuration load; online and offline paths meet again in OnServerDataLoaded, which leads to
 * the version check, and LoadNextScene leaves the start-up scene. The loader in ServerDataHandler
 * calls OnServerDataLoaded itself once its record is in place. The clock request runs alongside
 * and no step here waits for it. The shared isInternetAvailable flag steers these steps, so it has
 * to be set before they start.
 */
#include "hub/PluginManager.h"

#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "hub/ConfigJson.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/HubHooks.h"
#include "hub/InternetHandler.h"
#include "hub/ReferenceConfig.h"
#include "hub/RequestGuard.h"
#include "hub/ServerDataHandler.h"
#include "hub/ServerTimeText.h"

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
  // The comparison matters when two hubs overlap: Awake lets the newer one take the pointer, and
  // the older one's destruction must not clear it.
  if (Instance == this) Instance = nullptr;
}

void PluginManager::Start() {
  if (!InternetHandler::Instance) {
    Log::Error("no connectivity probe in the start-up scene; starting offline");
    OnConnectivityChecked(false);
    return;
  }
  // The probe may answer after this hub is gone; the weak reference then yields null and the
  // answer is dropped instead of reaching a dead object.
  engine::Weak<PluginManager> self(this);
  StartCoroutine(InternetHandler::Instance->CheckInternetConnection([self](bool isConnected) {
    if (PluginManager* hub = self.Get()) hub->OnConnectivityChecked(isConnected);
  }));
}

void PluginManager::Update() { lastShown += engine::Time::deltaTime(); }

void PluginManager::OnConnectivityChecked(bool isConnected) {
  // Set first because HitServer, LoadServerData and the version check read this flag rather than
  // taking the answer as an argument.
  isInternetAvailable = isConnected;
  Log::Info(std::string("internet available: ") + (isConnected ? "true" : "false"));
  StartCoroutine(HitServer());
  HubHooks::NoInternetLoadGameData();
  // Offline, the store cannot confirm the subscription: the record's own expiry decides.
  if (!isConnected) HubHooks::OfflineSubscriptionBenefit();
  if (isConnected) {
    RequestingServerData();
  } else {
    // Offline, the loader is skipped and start-up goes on with the record as it stands.
    OnServerDataLoaded();
  }
}

void PluginManager::RequestingServerData() {
  if (!ServerDataHandler::Instance) {
    Log::Error("no configuration holder in the start-up scene");
    // Moving on here keeps start-up from stalling, since the loader that would normally make this
    // call does not exist.
    OnServerDataLoaded();
    return;
  }
  StartCoroutine(ServerDataHandler::Instance->LoadServerData());
}

void PluginManager::OnServerDataLoaded() {
  // The ad clock starts at the configured gap, not at zero: with a gap of 30 it reads 30 at once,
  // and Update counts on from there.
  if (ServerDataHandler::Instance) lastShown = ServerDataHandler::Instance->BaseData.AdsDelay.AdToAdDelay;
  HubHooks::StartHouseAdDownloads(*this);
  if (isInternetAvailable && ServerDataHandler::Instance &&
      !ServerDataHandler::Instance->BaseData.ExitGame.gameLink.empty()) {
    HubHooks::DownloadExitGameTexture(*this);
  }
  CheckGameUpdatedVersion();
}

void PluginManager::StartupInitializeTasks() { CheckGameUpdatedVersion(); }

// The versions are compared as text for inequality, not for order. The hook stands last in the
// condition, so the dialog is tried only when the other tests hold; when it reports true, start-up
// stops here until a dialog handler such as OnUpdateVersionCancel resumes it.
void PluginManager::CheckGameUpdatedVersion() {
  // The update dialog needs the native bridge; without it the check is skipped.
  if (isInternetAvailable && ServerDataHandler::Instance &&
      ServerDataHandler::Instance->BaseData.version.armv7 != engine::Application::version() &&
      HubHooks::ShowUpdateVersionDailog.Call(false, *this)) {
    return;
  }
  HubHooks::ContinueAfterStartupChecks(*this);
}

void PluginManager::OnUpdateVersionCancel() { LoadNextScene(); }
void PluginManager::ContinueToGame() { LoadNextScene(); }
void PluginManager::OnAdmobInitialized() { LoadNextScene(); }

void PluginManager::LoadNextScene() {
  awaitingMenuAd = false;  // whoever moves start-up on ends its wait for the menu creative
  // Reachability is asked afresh, so the store can be initialized even if the earlier probe
  // failed.
  if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable) {
    OnDataLoaded();
  }
  engine::SceneManager::LoadScene(NextScene);
}

void PluginManager::OnDataLoaded() { HubHooks::InitializeStore(); }

engine::DateTime PluginManager::CurrentDateTime() const {
  return currentDateTime.AddSeconds(engine::DeviceClock::Current().SecondsSinceStartup());
}

engine::DateTime PluginManager::DeviceTime() {
  // The device's local reading converted to UTC: the server's time, the store's expiry dates
  // and the record's stamps are all compared in that one base.
  const engine::DeviceClock& clock = engine::DeviceClock::Current();
  // Subtracting the offset gives UTC: 14:00 local at an offset of 7200 seconds becomes 12:00.
  return clock.LocalNow().AddSeconds(-clock.UtcOffsetSeconds());
}

std::optional<engine::DateTime> PluginManager::ParseServerTime(const std::string& body) {
  return ServerTimeText::Parse(body);
}

engine::Routine PluginManager::HitServer() {
  if (!isInternetAvailable) {
    currentDateTime = DeviceTime();
    co_return;
  }
  RequestGuard request(engine::WebRequest::Get(GameConstants_Vantor::DATE_TIME_URL), timeRequestTimeoutSeconds,
                       kMaxTimeAnswerBytes);
  // The guard lives in the routine's frame, so the reference captured here stays valid across the
  // wait.
  co_await engine::WaitUntil([&] { return request->isDone(); });
  std::optional<engine::DateTime> parsed;
  if (request->result() == engine::WebRequest::Result::Success) {
    parsed = ParseServerTime(request->text());
    if (!parsed) Log::Warning("server time answer not understood, using device time");
  } else {
    Log::Warning("server time request failed: " + request->error());
  }
  // A failed request and an unreadable answer both leave parsed empty, so either way the device's
  // time is used.
  currentDateTime = parsed ? *parsed : DeviceTime();
  Log::Info("server time: " + currentDateTime.ToString());
}

void PluginManager::CreateDefaultServerJSON() {
  Log::Info(ConfigJson::ToJson(ReferenceConfig::DefaultCommonData()));
  Log::Info(ConfigJson::ToJson(ReferenceConfig::DefaultBaseData()));
}
