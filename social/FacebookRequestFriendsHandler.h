#pragma once
// The Facebook friends screen's controller: the login and request buttons, the select-all
// toggle, the ask button, the app requests grouped by sender and the selected friends.

#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Weak.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "social/GraphRecords.h"

namespace engine {
class GameObject;
}

class FacebookRequestFriendsHandler : public engine::Component {
 public:
  engine::Weak<engine::GameObject> m_FacebookLoginButton;
  engine::Weak<engine::GameObject> m_FacebookRequestButton;
  engine::Weak<engine::Toggle> SelectAll;
  engine::Weak<engine::Button> AskSelectedButton;
  static FacebookRequestFriendsHandler* Instance;
  static inline engine::Event<const ::FacebookFriends&> OnFacebookFriendsLoaded;
  ::AppRequests AppRequests;
  ::FacebookFriends FacebookFriends;
  std::map<std::string, AppRequestsAskGet> AppRequestsByFriend;
  // A Graph token for calls made on the player's behalf; a secret, never logged.
  std::string AccessToken;
  std::vector<std::string> selectedFriends;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void LoginButton();
  void AskSelected();
  void DivideAppRequestByFriend(const ::AppRequests& appRequests);
  void DeleteEmptyRequests(const std::string& userId);
  void deleteEmptyRequests();
  void GetAllAppRequests();
  void GetGameAuthenticatedAllFriends();
  void SendGameRequestToFriends();
  void DeleteRequest(const std::string& id);

 private:
  void OnAuthenticated();
  void OnAuthenticateFailed();
  void OnLoadName(const std::string& name);
  std::vector<engine::Connection> login_;
  engine::Connection selectAll_;
};
