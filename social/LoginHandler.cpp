/*
 * Starts logins and relays their results through static events that screens listen to. A guest
 * login is answered on the spot, while a Facebook login is handed to FacebookHandler_Vantor and
 * its answer returns through the connections made in OnEnable, so the component must be enabled to
 * hear it. The login type is stored only when a service confirms a login; a guest login stores
 * nothing.
 */
#include "social/LoginHandler.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "hub/PluginManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "social/FacebookHandler_Vantor.h"

using engine::Log;
using engine::PlayerPrefs;

LoginHandler* LoginHandler::Instance = nullptr;

void LoginHandler::Awake() { Instance = this; }

void LoginHandler::OnDestroy() {
  // Only the instance currently registered clears the pointer, so destroying an older one after a
  // newer one has awoken leaves the newer one reachable.
  if (Instance == this) Instance = nullptr;
}

// The events are static and outlive any one LoginHandler, so their listeners stay until they
// disconnect or this drops them all at once.
void LoginHandler::ResetEvents() {
  Authenticated.Clear();
  AuthenticateFailed.Clear();
  Share.Clear();
  LoadPicture.Clear();
  LoadName.Clear();
}

void LoginHandler::OnEnable() {
  // Old connections are dropped first, so enabling twice in a row does not relay each Facebook
  // event twice.
  facebook_.clear();
  facebook_.push_back(
      FacebookHandler_Vantor::FacebookAuthenticated.Connect([this](LoginType t) { OnFacebookAuthenticated(t); }));
  facebook_.push_back(
      FacebookHandler_Vantor::FacebookAuthenticateFailed.Connect([this] { OnFacebookAuthenticationFailed(); }));
  facebook_.push_back(FacebookHandler_Vantor::FacebookLoadPicture.Connect(
      [this](std::shared_ptr<engine::Sprite> image) { OnFacebookLoadPicture(std::move(image)); }));
  facebook_.push_back(
      FacebookHandler_Vantor::FacebookLoadName.Connect([this](std::string name) { OnFacebookLoadName(name); }));
  facebook_.push_back(FacebookHandler_Vantor::FacebookShare.Connect([this] { FacebookShare(); }));
}

void LoginHandler::OnDisable() { facebook_.clear(); }

void LoginHandler::Login(LoginType type) {
  loginType = type;
  switch (type) {
    case LoginType::GUEST:
      // Authenticated goes out before the name and picture, so a listener that needs those must
      // still be connected after handling it. The null picture tells listeners that a guest has
      // none.
      Authenticated.Invoke();
      LoadName.Invoke("Guest");
      LoadPicture.Invoke(nullptr);
      break;
    case LoginType::FACEBOOK:
      // With the hub present but no network, the player gets a toast and no event is raised, so a
      // waiting screen stays where it is and the player can try again.
      if (PluginManager::Instance && PluginManager::Instance->isInternetAvailable) {
        if (FacebookHandler_Vantor::Instance) FacebookHandler_Vantor::Instance->Login();
      } else if (PluginManager::Instance) {
        PluginManager::Instance->ShowToast(
            LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kNetworkNotAvailable));
      }
      break;
    default: break;
  }
}

// Gives 0 both for a missing key and for a stored GUEST value; isAuthenticated tells the two apart
// because it looks for the key itself.
int LoginHandler::getAuthenticatedType() {
  const int type = PlayerPrefs::GetInt(kAuthenticationTypeKey, 0);
  Log::Error(std::to_string(type));
  return type;
}

bool LoginHandler::isAuthenticated() { return PlayerPrefs::HasKey(kAuthenticationTypeKey); }

void LoginHandler::SignOut() {
  // The stored type has to be read before the keys are deleted below. Afterwards it would read as
  // 0, and the Facebook session would be left signed in.
  if (getAuthenticatedType() == static_cast<int>(LoginType::FACEBOOK) && FacebookHandler_Vantor::Instance) {
    FacebookHandler_Vantor::Instance->SignOut();
  }
  PlayerPrefs::DeleteKey(kAuthenticationTypeKey);
  PlayerPrefs::DeleteKey(kPlayerNameKey);
  Log::Error("Sign OUt Successfully");
}

void LoginHandler::OnFacebookAuthenticated(LoginType) {
  // Stored before the announcement, so a listener that asks isAuthenticated while handling the
  // event already gets true.
  PlayerPrefs::SetInt(kAuthenticationTypeKey, static_cast<int>(LoginType::FACEBOOK));
  Authenticated.Invoke();
}

void LoginHandler::OnFacebookAuthenticationFailed() { AuthenticateFailed.Invoke(); }
void LoginHandler::OnFacebookLoadName(const std::string& name) { LoadName.Invoke(name); }
void LoginHandler::OnFacebookLoadPicture(std::shared_ptr<engine::Sprite> image) {
  LoadPicture.Invoke(std::move(image));
}
void LoginHandler::FacebookShare() { Share.Invoke(); }

void LoginHandler::OnTwitterAuthenticated(LoginType) {
  PlayerPrefs::SetInt(kAuthenticationTypeKey, static_cast<int>(LoginType::TWITTER));
  Authenticated.Invoke();
}

void LoginHandler::OnTwitterAuthenticationFailed() { AuthenticateFailed.Invoke(); }
void LoginHandler::OnTwitterLoadName(const std::string& name) { LoadName.Invoke(name); }
void LoginHandler::OnTwitterLoadPicture(std::shared_ptr<engine::Sprite> image) { LoadPicture.Invoke(std::move(image)); }
void LoginHandler::twitterShare() { Share.Invoke(); }
