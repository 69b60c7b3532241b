#include "social/FacebookHandler_Vantor.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/ui/PictureRequest.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "native/VantorLibHandler_Vantor.h"
#include "social/GraphRecords.h"

using engine::Log;

FacebookHandler_Vantor* FacebookHandler_Vantor::Instance = nullptr;

namespace {

// The SDK's callbacks may outlive the handler; they find it again through a weak handle.
template <class F>
auto Guarded(FacebookHandler_Vantor* self, F f) {
  // The pointer to member f is called on whatever the weak handle still finds, with the SDK's
  // arguments passed on by reference.
  return [weak = engine::Weak<FacebookHandler_Vantor>(self), f](const auto&... args) {
    if (FacebookHandler_Vantor* h = weak.Get()) (h->*f)(args...);
  };
}

}  // namespace

void FacebookHandler_Vantor::Awake() { Instance = this; }

void FacebookHandler_Vantor::OnDestroy() {
  // Leaves Instance alone when another handler has taken it over since.
  if (Instance == this) Instance = nullptr;
}

void FacebookHandler_Vantor::Start() { Initialize(); }

void FacebookHandler_Vantor::ResetEvents() {
  FacebookAuthenticated.Clear();
  FacebookAuthenticateFailed.Clear();
  FacebookShare.Clear();
  FacebookLoadPicture.Clear();
  FacebookLoadName.Clear();
}

void FacebookHandler_Vantor::Initialize() {
  if (!sdk) {
    Log::Error("facebook: no SDK");
    return;
  }
  // The SDK can already be running, for instance when a second handler starts; then it only needs
  // the activation call.
  if (sdk->IsInitialized()) {
    sdk->ActivateApp();
    return;
  }
  sdk->Init(Guarded(this, &FacebookHandler_Vantor::InitCallback), Guarded(this, &FacebookHandler_Vantor::OnHideUnity));
}

void FacebookHandler_Vantor::InitCallback() {
  // Being called back is not taken as success: the SDK is asked for its state again before
  // activation.
  if (sdk && sdk->IsInitialized()) {
    sdk->ActivateApp();
    Log::Error("Initialize FB>>>");
  } else {
    Log::Error("Failed to Initialize the Facebook SDK");
  }
}

// Game time stands still while the SDK covers the game and runs at normal speed once it is shown.
void FacebookHandler_Vantor::OnHideUnity(bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

void FacebookHandler_Vantor::LogInWithReadPermissions() {
  // Dereferences sdk without a check, so callers must have checked it first, as LoginFB and Login
  // do.
  sdk->LogInWithReadPermissions({"public_profile", "email"}, Guarded(this, &FacebookHandler_Vantor::AuthCallback));
}

void FacebookHandler_Vantor::LoginFB() {
  if (sdk) LogInWithReadPermissions();
}

void FacebookHandler_Vantor::Login() {
  if (!sdk) return;
  VantorLibHandler_Vantor* bridge = VantorLibHandler_Vantor::Instance;
  // Without the Facebook app on the device, share dialogs are switched to the web. With no bridge
  // to ask, the mode stays as it was.
  if (bridge && !bridge->IsGameAlreadyInstalled(kFacebookPackage)) {
    sdk->SetShareDialogMode(facebook::ShareDialogMode::WEB);
  }
  if (PluginManager::Instance && !PluginManager::Instance->isInternetAvailable) {
    PluginManager::Instance->ShowToast(
        LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kInternetNotAvailable));
    return;
  }
  // A session that is still valid needs no dialog. Its token is passed through AuthCallback, so
  // listeners get the same events as after a fresh login.
  if (sdk->IsLoggedIn()) {
    facebook::LoginResult current;
    current.Token = sdk->CurrentAccessToken();
    AuthCallback(current);
    return;
  }
  // The gate holds back new logins only; a player who is already logged in has been handled above.
  if (!isInitialized) return;
  LogInWithReadPermissions();
}

void FacebookHandler_Vantor::AuthCallback(const facebook::LoginResult& result) {
  // The SDK's own state decides, not the result passed in. The result serves only for the error
  // text, which is empty when the player simply cancelled.
  if (sdk && sdk->IsLoggedIn()) {
    if (auto token = sdk->CurrentAccessToken()) {
      // The user id and the permissions only: the token itself is a secret.
      Log::Info(token->UserId);
      for (const auto& permission : token->Permissions) Log::Info(permission);
    }
    // The login scene moves on when it hears of the result, and shows the player's name and
    // picture once they arrive.
    FacebookAuthenticated.Invoke(LoginType::FACEBOOK);
    LoadName();
    LoadProfilePicture();
  } else {
    Log::Info("User cancelled login");
    if (!result.Error.empty()) Log::Warning("facebook: login failed: " + result.Error);
    FacebookAuthenticateFailed.Invoke();
  }
}

void FacebookHandler_Vantor::FB_Share() {
  if (sdk) sdk->ShareLink(shareLink, "", "", "", Guarded(this, &FacebookHandler_Vantor::ShareCallback));
}

void FacebookHandler_Vantor::FacebookshareMainThread() {
  if (!sdk || !ServerDataHandler::Instance) return;
  sdk->ShareLink(ServerDataHandler::Instance->BaseData.Share.FacebookShare, "", "", "",
                 Guarded(this, &FacebookHandler_Vantor::ShareCallback));
}

void FacebookHandler_Vantor::ShareCallback(const facebook::ShareResult& result) {
  // A cancelled share takes this branch too, often with an empty error text. A share without a
  // post id still counts as a success.
  if (result.Cancelled || !result.Error.empty()) {
    Log::Info("ShareLink Error: " + result.Error);
  } else if (result.PostId.empty()) {
    Log::Info("ShareLink success!");
  } else {
    Log::Info(result.PostId);
  }
  // Raised after each of the three outcomes, so listeners learn that sharing has ended, not that
  // the link was posted.
  FacebookShare.Invoke();
}

void FacebookHandler_Vantor::LoadName() {
  if (sdk) sdk->API("me?fields=name", facebook::HttpMethod::GET, Guarded(this, &FacebookHandler_Vantor::NameCallBack));
}

void FacebookHandler_Vantor::NameCallBack(const facebook::GraphResult& result) {
  auto name = GraphRecords::ParseName(result.RawResult);
  if (!name) {
    // An error answer or one without a name: nothing to announce.
    Log::Warning("facebook: name answer without a name" + (result.Error.empty() ? "" : ": " + result.Error));
    return;
  }
  // Stored before the event, so a listener that reads userName instead of its argument sees the
  // new name.
  userName = *name;
  FacebookLoadName.Invoke(userName);
}

void FacebookHandler_Vantor::LoadProfilePicture() {
  if (sdk) {
    // With redirect=false the Graph API answers with JSON that holds the picture's address instead
    // of the image itself, which is why a download follows.
    sdk->API("/me/picture?g&width=128&height=128&redirect=false", facebook::HttpMethod::GET,
             Guarded(this, &FacebookHandler_Vantor::ProfilePictureCallback));
  }
}

void FacebookHandler_Vantor::ProfilePictureCallback(const facebook::GraphResult& result) {
  if (!result.Error.empty()) {
    Log::Error(result.Error);
    return;
  }
  StartCoroutine(DownloadPicture(DeserializePictureUrl(result.RawResult)));
}

engine::Routine FacebookHandler_Vantor::DownloadPicture(std::string url) {
  // The address is the Graph answer's, so it is fetched from the web only.
  auto request = engine::PictureRequest::Start(url, engine::WebRequest::WebSchemes());
  const auto arrived = [request] { return request->isDone(); };  // named: see engine::WaitUntil
  co_await engine::WaitUntil(arrived);
  auto texture = std::make_shared<engine::Texture>();
  texture->name = "FacebookProfilePicture";
  if (!engine::PictureRequest::Decode(*request, *texture)) co_return;
  MyPictureCallback(std::move(texture));
}

void FacebookHandler_Vantor::MyPictureCallback(std::shared_ptr<engine::Texture> texture) {
  if (texture)
    Log::Info("facebook: profile picture " + std::to_string(texture->width) + "x" + std::to_string(texture->height));
  // A null texture becomes a null sprite and is still announced, so listeners must accept null.
  FacebookLoadPicture.Invoke(ConvertToSprite(std::move(texture)));
}

std::string FacebookHandler_Vantor::DeserializePictureUrl(const std::string& result) {
  return GraphRecords::ParsePictureUrl(result);
}

std::shared_ptr<engine::Sprite> FacebookHandler_Vantor::ConvertToSprite(std::shared_ptr<engine::Texture> texture) {
  if (!texture) return nullptr;
  // The size is read in a statement of its own, before the texture is moved away. A 128 by 128
  // picture gives the rectangle 0, 0, 128, 128.
  const engine::Rect rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
  return engine::Sprite::Create(std::move(texture), rect, {0, 0});
}

void FacebookHandler_Vantor::LogEvent(const std::string& page) {
  // Events sent before the SDK is initialized are dropped, not kept for later. This form sends an
  // empty parameter object.
  if (sdk && sdk->IsInitialized()) sdk->LogAppEvent(page, 1.0f, nlohmann::ordered_json::object());
}

void FacebookHandler_Vantor::LogEvent(const std::string& page, int levelNo) {
  // The page name is both the event name and the parameter's key: "Level" with 3 sends {"Level":
  // 3}.
  if (sdk && sdk->IsInitialized()) sdk->LogAppEvent(page, 1.0f, {{page, levelNo}});
}

void FacebookHandler_Vantor::TrackPurchase(float currencyAmount, const std::string& CurrencyCode,
                                           const std::string& purchaseId, const std::string& purchaseType) {
  if (sdk) sdk->LogPurchase(currencyAmount, CurrencyCode, {{"purchaseId", purchaseId}, {"purchaseType", purchaseType}});
}

void FacebookHandler_Vantor::SignOut() {
  // No event follows a logout, so callers update their own screens.
  if (sdk && sdk->IsLoggedIn()) sdk->LogOut();
}

void FacebookHandler_Vantor::PushScore(const std::string&, int) {}
