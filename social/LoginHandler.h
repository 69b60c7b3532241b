#pragma once
// Turns a login choice into a login, remembers a confirmed login in the preference store and
// announces the results again through its own events, so screens need not know which
// service answered.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Sprite.h"
#include "social/LoginType.h"

class LoginHandler : public engine::Component {
 public:
  using LoginType = ::LoginType;
  static LoginHandler* Instance;

  static constexpr const char* kAuthenticationTypeKey = "login_page_authetication_type";
  static constexpr const char* kPlayerNameKey = "player_name";

  static inline engine::Event<> Authenticated;
  static inline engine::Event<> AuthenticateFailed;
  static inline engine::Event<> Share;
  static inline engine::Event<std::shared_ptr<engine::Sprite>> LoadPicture;
  static inline engine::Event<std::string> LoadName;

  LoginType loginType = LoginType::GUEST;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Login(LoginType loginType);
  int getAuthenticatedType();
  bool isAuthenticated();
  void SignOut();

  void OnFacebookAuthenticated(LoginType loginType);
  void OnFacebookAuthenticationFailed();
  void OnFacebookLoadName(const std::string& name);
  void OnFacebookLoadPicture(std::shared_ptr<engine::Sprite> image);
  void FacebookShare();
  void OnTwitterAuthenticated(LoginType loginType);
  void OnTwitterAuthenticationFailed();
  void OnTwitterLoadName(const std::string& name);
  void OnTwitterLoadPicture(std::shared_ptr<engine::Sprite> image);
  void twitterShare();

  static void ResetEvents();

 private:
  std::vector<engine::Connection> facebook_;
};
