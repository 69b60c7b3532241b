#include "native/VantorLibHandler_Vantor.h"

#include <cctype>

#include "data/GameDataHandler.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/TextCase.h"
#include "engine/java/JavaClass.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "native/NativeHooks.h"
#include "native/StackManager.h"

using engine::Log;

VantorLibHandler_Vantor* VantorLibHandler_Vantor::Instance = nullptr;

namespace {

std::string Text(std::string_view key) { return LanguageHandler::GetCurrentLanguageText(key); }

bool InternetAvailable() { return PluginManager::Instance && PluginManager::Instance->isInternetAvailable; }

const char* PackageOf(NativeShare target) {
  switch (target) {
    case NativeShare::FACEBOOK: return "com.facebook.katana";
    case NativeShare::TWITTER: return "com.twitter.android";
    case NativeShare::WHATSAPP: return "com.whatsapp";
    case NativeShare::INSTAGRAM: return "com.instagram.android";
    case NativeShare::COMMON: return "";
  }
  return "";
}

// Query values keep letters, digits and "-._~"; everything else is percent-encoded.
std::string EncodeQueryValue(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string VantorLibHandler_Vantor::StoreDetailsAddress(const std::string& packageName) {
  return "market://details?id=" + packageName;
}

std::string VantorLibHandler_Vantor::PlayDetailsWebAddress(const std::string& packageName) {
  return "https://play.google.com/store/apps/details?id=" + EncodeQueryValue(packageName);
}

void VantorLibHandler_Vantor::Awake() {
  Instance = this;
  RegisterMessage("AlertCallback", [this](const std::string& a) { AlertCallback(a); });
  RegisterMessage("PromoCallback", [this](const std::string& a) { PromoCallback(a); });
  RegisterMessage("WebViewCallback", [this](const std::string& a) { WebViewCallback(a); });
  RegisterMessage("OnShareAppNotFound", [this](const std::string& a) { OnShareAppNotFound(a); });
}

void VantorLibHandler_Vantor::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  nativeFunctionalities.Dispose();
}

void VantorLibHandler_Vantor::Start() {
  nativeFunctionalities = engine::JavaObject(kNativeClass);
  Native("Initilize", kReceiver);
}

template <class... Args>
void VantorLibHandler_Vantor::Native(const char* method, Args&&... args) {
  if (!nativeFunctionalities.valid()) {
    Log::Error(std::string("native bridge: ") + method + " before the plug-in exists (the bridge has not started)");
    return;
  }
  nativeFunctionalities.Call(method, std::forward<Args>(args)...);
}

void VantorLibHandler_Vantor::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBackKey();
}

void VantorLibHandler_Vantor::OnBackKey() {
  if (::StackManager* stack = StackManager.Get(); stack && !stack->pages.empty()) {
    // A copy: the entry's function usually pops it.
    std::shared_ptr<CallMethod> top = stack->pages.back();
    switch (top->MethodType) {
      case MethodType::PARAMETERIZED:
        if (top->function) top->function(top->parameter);
        break;
      case MethodType::NONPARAMETERIZED:
        if (top->fun) top->fun();
        break;
      case MethodType::GAMEOBJECTPARAM:
        if (top->functionGameObject) top->functionGameObject(engine::SceneManager::CreateObject(BACKBUTONCODE));
        break;
    }
    return;
  }
  if (InternetAvailable() && ServerDataHandler::Instance) {
    switch (ServerDataHandler::Instance->BaseData.exitPageAdType) {
      case 2: PluginManager::Instance->ExitPage(); return;
      case 1:
        if (isWebViewShown) {
          HideWebView();
        } else {
          ShowWebView();
        }
        return;
      case 0: break;
      default: return;
    }
  }
  ShowAlertDialog(Text(LocalizationKeys::kDoYouWantToExit), Text(LocalizationKeys::kYes), Text(LocalizationKeys::kNo),
                  NativeDialogType::EXITPAGE);
}

bool VantorLibHandler_Vantor::IsGameAlreadyInstalled(const std::string& packageName) {
  if (!nativeFunctionalities.valid()) {
    Log::Error("native bridge: isAppInstalled before the plug-in exists");
    return false;
  }
  return nativeFunctionalities.CallAs<bool>("isAppInstalled", packageName).value_or(false);
}

void VantorLibHandler_Vantor::ShowToast(const std::string& msg) { Native("showMessage", msg); }
void VantorLibHandler_Vantor::ShowLoading() { Native("showLoading", "Loading", "Wait"); }
void VantorLibHandler_Vantor::DismissLoading() { Native("dismissLoading"); }

void VantorLibHandler_Vantor::NativeSharing(::NativeShare nativeShare) {
  if (!InternetAvailable()) {
    ShowToast(Text(LocalizationKeys::kInternetNotAvailable));
    return;
  }
  if (nativeShare == ::NativeShare::COMMON) {
    Native("nativeIntentShare", PlayDetailsWebAddress(engine::Application::identifier()));
    return;
  }
  if (!ServerDataHandler::Instance) {
    Log::Error("native bridge: no configuration to take the share text from");
    return;
  }
  const Share& share = ServerDataHandler::Instance->BaseData.Share;
  switch (nativeShare) {
    case ::NativeShare::FACEBOOK:
    case ::NativeShare::INSTAGRAM:  // the configuration has no Instagram text
      Native("nativeShare", std::string(PackageOf(nativeShare)), share.FacebookShare);
      break;
    case ::NativeShare::TWITTER: Native("nativeShare", std::string(PackageOf(nativeShare)), share.TwitterShare); break;
    case ::NativeShare::WHATSAPP:
      Native("nativeShare", std::string(PackageOf(nativeShare)), share.WhatsAppShare);
      break;
    default: break;
  }
}

void VantorLibHandler_Vantor::LoadWebView() {
  std::string link;
  if (ServerDataHandler::Instance) {
    const auto& page = ServerDataHandler::Instance->CommonData.ExitPage;
    link = PluginManager::Instance && PluginManager::Instance->isPotraitGame ? page.Portrait_Link : page.Landscape_Link;
  }
  Native("showWebView", link, kReceiver);
}

void VantorLibHandler_Vantor::ShowWebView() {
  const std::string& scene = engine::SceneManager::GetActiveScene().name();
  if (scene == "SampleScene" || scene == "BaseScene" || !InternetAvailable()) return;
  isWebViewShown = true;
  Native("showWebView");
}

void VantorLibHandler_Vantor::HideWebView() {
  if (!InternetAvailable()) return;
  isWebViewShown = false;
  Native("hideWebView");
}

void VantorLibHandler_Vantor::ShowAlertDialog(const std::string& msg, const std::string& YesNameButton,
                                              const std::string& NoNameButton, ::NativeDialogType type) {
  nativeDialogType = type;
  Native("showAlertDialog", engine::Application::productName(), msg, YesNameButton, NoNameButton, false);
}

void VantorLibHandler_Vantor::ShowAlertPromoCode(::NativeDialogType type) {
  nativeDialogType = type;
  Native("showAlertDialog", engine::Application::productName(), "Enter PromoCode", "Apply", "Cancel", true);
}

void VantorLibHandler_Vantor::ShowAlertPromoCode(const std::string& msg, const std::string& YesNameButton,
                                                 const std::string& NoNameButton, ::NativeDialogType type) {
  nativeDialogType = type;
  Native("showAlertDialog", engine::Application::productName(), msg, YesNameButton, NoNameButton, true);
}

void VantorLibHandler_Vantor::HideIcon(int HideDelayTime, int UnHideDelaytime) {
  Native("hideIcon", HideDelayTime, UnHideDelaytime);
}

void VantorLibHandler_Vantor::UnHideIcon() { Native("unHideIcon"); }

std::optional<std::string> VantorLibHandler_Vantor::GetArchitecture() {
  engine::JavaClass system("java.lang.System");
  std::optional<std::string> arch = system.CallStaticAs<std::string>("getProperty", "os.arch");
  system.Dispose();
  if (!arch) return std::nullopt;
  std::string head = arch->substr(0, 3);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return head;
}

void VantorLibHandler_Vantor::SetLocalNotification(int, std::int64_t, const std::string&) {}
void VantorLibHandler_Vantor::CancelNotification(int) {}
void VantorLibHandler_Vantor::CreateNotificationChannel(const std::string&, const std::string&, const std::string&) {}

void VantorLibHandler_Vantor::AlertCallback(const std::string& eventName) {
  const bool yes = eventName == "yes";
  const bool no = eventName == "no";
  if (!yes && !no) return;
  PluginManager* hub = PluginManager::Instance;
  switch (nativeDialogType) {
    case NativeDialogType::EXITPAGE:
      if (yes) engine::Application::Quit();
      break;
    case NativeDialogType::SHAREPOPUP:
      if (yes && hub) hub->NativeShare(::NativeShare::COMMON);
      break;
    case NativeDialogType::RATEPOPUP:
      if (yes) {
        if (hub) hub->RateUS();
        if (GameDataHandler::Instance && GameDataHandler::Instance->GameData) {
          GameDataHandler::Instance->GameData->isRated = true;
        }
      }
      break;
    case NativeDialogType::UPDATEPOPUP:
      if (yes) {
        if (hub) hub->RateUS();
      } else {
        nativeDialogType = NativeDialogType::NONE;
        if (hub) hub->OnUpdateVersionCancel();
      }
      break;
    default: break;
  }
}

void VantorLibHandler_Vantor::PromoCallback(const std::string& promocode) {
  std::string_view message;
  if (!InternetAvailable()) {
    message = LocalizationKeys::kInternetNotAvailable;
  } else {
    const std::string configured =
        ServerDataHandler::Instance ? ServerDataHandler::Instance->BaseData.Promo.PromoCode : "";
    // No configured code matches nothing: an empty entry must not redeem an empty code.
    // Letter case does not matter in any script: "ÉTÉ2024" is typed "été2024" too.
    if (configured.empty() || engine::TextCase::ToLower(promocode) != engine::TextCase::ToLower(configured)) {
      message = LocalizationKeys::kInvalidPromoCode;
    } else {
      GameDataHandler* data = GameDataHandler::Instance;
      if (!data || !data->GameData) {
        // Without the record the one-time use could not be kept: grant nothing.
        Log::Error("promo code: no game data to record the code in; nothing granted");
        return;
      }
      if (data->GameData->isPromoCodeApplied) {
        message = LocalizationKeys::kPromoCodeValidForOneTime;
      } else {
        if (PluginManager::Instance)
          NativeHooks::OnPromoCodeSuccess(*PluginManager::Instance,
                                          ServerDataHandler::Instance->BaseData.Promo.PromoCoins);
        data->GameData->isPromoCodeApplied = true;
        message = LocalizationKeys::kPromoCodeAppliedSuccessfully;
      }
    }
  }
  ShowToast(Text(message));
}

void VantorLibHandler_Vantor::WebViewCallback(const std::string& action) {
  if (action == "close") {
    SaveGameDataLocally();
    engine::Application::Quit();
  } else if (action == "no") {
    HideWebView();
  } else if (action == "rateit") {
    if (PluginManager::Instance) PluginManager::Instance->RateUS();
  } else {
    engine::Application::OpenURL(StoreDetailsAddress(action));
  }
}

void VantorLibHandler_Vantor::OnShareAppNotFound(const std::string& pkg) {
  std::string_view message;
  if (pkg == "com.facebook.katana") {
    message = LocalizationKeys::kFacebookAppNotInstalled;
  } else if (pkg == "com.whatsapp") {
    message = LocalizationKeys::kWhatsAppNotInstalled;
  } else if (pkg == "com.twitter.android") {
    message = LocalizationKeys::kTwitterAppNotInstalled;
  } else if (pkg == "com.instagram.android") {
    message = LocalizationKeys::kInstagramAppNotInstalled;
  } else {
    return;
  }
  ShowToast(Text(message));
}

void VantorLibHandler_Vantor::OnApplicationPause(bool paused) {
  if (paused || nativeDialogType != NativeDialogType::UPDATEPOPUP) return;
  // The player went to the store from the update dialog and came back: carry on.
  if (PluginManager::Instance) PluginManager::Instance->OnUpdateVersionCancel();
  nativeDialogType = NativeDialogType::NONE;
}

void VantorLibHandler_Vantor::OnApplicationQuit() { SaveGameDataLocally(); }

void VantorLibHandler_Vantor::SaveGameDataLocally() {
  if (GameDataHandler::Instance) {
    GameDataHandler::Instance->SetLocalData(GameConstants_Vantor::LocalGameDataPath(),
                                            GameDataHandler::Instance->GameData);
  }
}
