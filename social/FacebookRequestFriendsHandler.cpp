/*
 * Controls the friends screen around the login, the selection and the app requests. While enabled
 * it listens to LoginHandler, and a successful login swaps the login button for the request
 * button. Select-all works on the rows that FacebookFriendsHandler built, reached through its
 * Instance. DivideAppRequestByFriend sorts requests into AppRequestsByFriend, which the same list
 * reads when it fills its rows, so requests must be divided before the friends arrive to affect
 * the buttons.
 */
#include "social/FacebookRequestFriendsHandler.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "hub/PluginManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "social/FacebookFriendsHandler.h"
#include "social/LoginHandler.h"
#include "social/UserItem.h"

FacebookRequestFriendsHandler* FacebookRequestFriendsHandler::Instance = nullptr;

void FacebookRequestFriendsHandler::Awake() { Instance = this; }

void FacebookRequestFriendsHandler::OnDestroy() {
  // Only the registered instance clears the pointer, so a successor that is already awake stays
  // reachable.
  if (Instance == this) Instance = nullptr;
}

void FacebookRequestFriendsHandler::Start() {
  // When Facebook is the recorded login type, the login is run again without waiting for the
  // button.
  if (LoginHandler::Instance &&
      LoginHandler::Instance->getAuthenticatedType() == static_cast<int>(LoginType::FACEBOOK)) {
    LoginHandler::Instance->Login(LoginType::FACEBOOK);
  }
  if (engine::Toggle* all = SelectAll.Get()) {
    selectAll_ = all->onValueChanged.Connect([](bool on) {
      // The list is looked up at each change, not captured, so it may be created after this screen
      // or be gone by then.
      FacebookFriendsHandler* list = FacebookFriendsHandler::Instance;
      engine::GameObject* content = list ? list->Content.Get() : nullptr;
      if (!content) return;
      // The rows' handlers change the selection, so walk a copy of the row list.
      std::vector<engine::Weak<UserItem>> rows;
      for (engine::Transform* child : content->transform().children()) {
        if (auto* row = child->gameObject().GetComponent<UserItem>()) rows.emplace_back(row);
      }
      for (auto& row : rows) {
        // Handlers run by an earlier row may have removed this one; the weak handle then gives
        // null and the row is skipped.
        if (UserItem* item = row.Get(); item && item->checkBox) item->checkBox->SetIsOn(on);
      }
    });
  }
}

void FacebookRequestFriendsHandler::OnEnable() {
  // Dropping the old connections first keeps one set of listeners even if enabling happens twice
  // in a row.
  login_.clear();
  login_.push_back(LoginHandler::Authenticated.Connect([this] { OnAuthenticated(); }));
  login_.push_back(LoginHandler::AuthenticateFailed.Connect([this] { OnAuthenticateFailed(); }));
  login_.push_back(LoginHandler::LoadName.Connect([this](std::string name) { OnLoadName(name); }));
}

void FacebookRequestFriendsHandler::OnDisable() { login_.clear(); }

void FacebookRequestFriendsHandler::LoginButton() {
  if (LoginHandler::Instance) LoginHandler::Instance->Login(LoginType::FACEBOOK);
}

void FacebookRequestFriendsHandler::OnAuthenticated() {
  if (engine::GameObject* login = m_FacebookLoginButton.Get()) login->SetActive(false);
  if (engine::GameObject* request = m_FacebookRequestButton.Get()) request->SetActive(true);
}

void FacebookRequestFriendsHandler::OnAuthenticateFailed() {
  if (engine::GameObject* login = m_FacebookLoginButton.Get()) login->SetActive(false);
}

void FacebookRequestFriendsHandler::OnLoadName(const std::string& name) { engine::Log::Error(name); }

void FacebookRequestFriendsHandler::AskSelected() {
  // The prompt is shown only for an empty selection and needs the hub for its toast.
  if (selectedFriends.empty() && PluginManager::Instance) {
    PluginManager::Instance->ShowToast(
        LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kPleaseSelectAtLeastOneFriend));
  }
}

void FacebookRequestFriendsHandler::DivideAppRequestByFriend(const ::AppRequests& appRequests) {
  for (const AppRequest& request : appRequests.data) {
    // A pointer to member picks one of the sender's three lists, so the append below is written
    // once. An "ask" from sender "7" ends up in AppRequestsByFriend["7"].asks.
    std::vector<AppRequest> AppRequestsAskGet::* list = nullptr;
    if (request.data.empty()) {
      list = &AppRequestsAskGet::empty;
    } else if (request.data == "ask") {
      list = &AppRequestsAskGet::asks;
    } else if (request.data == "give") {
      list = &AppRequestsAskGet::gives;
    }
    // Skipping before the map is indexed matters: indexing would create an entry for the sender
    // even though nothing is stored. Requests from earlier calls stay, as new ones are appended.
    if (!list) continue;  // a kind this game does not know
    (AppRequestsByFriend[request.from.id].*list).push_back(request);
  }
}

void FacebookRequestFriendsHandler::DeleteEmptyRequests(const std::string& userId) {
  auto it = AppRequestsByFriend.find(userId);
  if (it == AppRequestsByFriend.end()) return;
  for (const AppRequest& request : it->second.empty) (void)request;  // deleting is not offered yet
}

void FacebookRequestFriendsHandler::deleteEmptyRequests() {
  // The map is being walked here, so the method called must not add or erase entries; it looks up
  // with find for that reason.
  for (const auto& entry : AppRequestsByFriend) DeleteEmptyRequests(entry.first);
}

void FacebookRequestFriendsHandler::GetAllAppRequests() {}
void FacebookRequestFriendsHandler::GetGameAuthenticatedAllFriends() {}
void FacebookRequestFriendsHandler::SendGameRequestToFriends() {}
void FacebookRequestFriendsHandler::DeleteRequest(const std::string&) {}
