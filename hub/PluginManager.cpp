#include "hub/PluginManager.h"

#include <cctype>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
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
#include "native/ToastPopupScript.h"
#include "native/VantorLibHandler_Vantor.h"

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
  LoadNextScene();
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
void PluginManager::OnVantorAdLoaded() { LoadNextScene(); }
void PluginManager::OnAdmobInitialized() { LoadNextScene(); }

void PluginManager::LoadNextScene() {
  if (engine::Application::internetReachability() != engine::NetworkReachability::NotReachable) {
    OnDataLoaded();
  }
  engine::SceneManager::LoadScene(NextScene);
}

void PluginManager::OnDataLoaded() {}

void PluginManager::OnGifAdLoaded() {}

engine::DateTime PluginManager::CurrentDateTime() const {
  return currentDateTime.AddSeconds(engine::Time::realtimeSinceStartup());
}

void PluginManager::ShowToast(const std::string& msg) {
  Log::Info("toast: " + msg);
  if (engine::GameObject* panel = toastPopUp.Get()) {
    // The entitlement bridge's ToastContent composes amounts into the text; until it is part
    // of the build the panel shows the message as it is (that operation's plain case).
    if (auto* text = panel->GetComponentInChildren<engine::UIText>(true)) text->SetText(msg);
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

namespace {

// One or two decimal digits (or exactly four for the year), nothing else.
bool ReadNumber(const std::string& text, std::size_t minDigits, std::size_t maxDigits, int& out) {
  if (text.size() < minDigits || text.size() > maxDigits) return false;
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

std::optional<engine::DateTime> PluginManager::ParseServerTime(const std::string& body) {
  std::size_t begin = body.find_first_not_of(" \t\r\n");
  std::size_t end = body.find_last_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::nullopt;
  std::string text = body.substr(begin, end - begin + 1);
  auto halves = Split(text, '#');
  if (halves.size() != 2) return std::nullopt;
  auto date = Split(halves[0], '-');
  auto time = Split(halves[1], ':');
  if (date.size() != 3 || time.size() != 3) return std::nullopt;
  int day, month, year, hour, minute, second;
  if (!ReadNumber(date[0], 1, 2, day) || !ReadNumber(date[1], 1, 2, month) ||
      !ReadNumber(date[2], 4, 4, year) || !ReadNumber(time[0], 1, 2, hour) ||
      !ReadNumber(time[1], 1, 2, minute) || !ReadNumber(time[2], 1, 2, second)) {
    return std::nullopt;
  }
  return engine::DateTime::FromParts(year, month, day, hour, minute, second);
}

engine::Routine PluginManager::HitServer() {
  if (!isInternetAvailable) {
    currentDateTime = engine::DateTime::Now();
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
  currentDateTime = parsed ? *parsed : engine::DateTime::Now();
  Log::Info("server time: " + currentDateTime.ToString());
}

void PluginManager::CreateDefaultServerJSON() {
  Log::Info(ConfigJson::ToJson(ReferenceConfig::DefaultCommonData()));
  Log::Info(ConfigJson::ToJson(ReferenceConfig::DefaultBaseData()));
}
