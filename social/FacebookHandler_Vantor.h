#pragma once
// The game's side of Facebook: SDK start-up, guarded and plain logins, the player's name and
// picture through the Graph API, link sharing, app events and purchase logs, logging out.
// Results are announced through class-level events that the login handler listens to.

#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"
#include "platform/facebook/FacebookSdk.h"
#include "social/LoginType.h"

class FacebookHandler_Vantor : public engine::Component {
 public:
  static FacebookHandler_Vantor* Instance;

  static inline engine::Event<LoginType> FacebookAuthenticated;
  static inline engine::Event<> FacebookAuthenticateFailed;
  static inline engine::Event<> FacebookShare;
  static inline engine::Event<std::shared_ptr<engine::Sprite>> FacebookLoadPicture;
  static inline engine::Event<std::string> FacebookLoadName;

  // ---- settings
  std::shared_ptr<facebook::FacebookSdk> sdk;
  // Gate of the guarded login.
  bool isInitialized = true;
  // What FB_Share() shares.
  std::string shareLink = "https://developers.facebook.com/";

  std::string userName;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void Initialize();
  void LoginFB();
  void Login();
  void FB_Share();
  void FacebookshareMainThread();
  void LoadName();
  void LoadProfilePicture();
  void LogEvent(const std::string& page);
  void LogEvent(const std::string& page, int levelNo);
  void TrackPurchase(float currencyAmount, const std::string& CurrencyCode, const std::string& purchaseId,
                     const std::string& purchaseType);
  void SignOut();
  void PushScore(const std::string& UserID, int score);

  static std::string DeserializePictureUrl(const std::string& result);
  static std::shared_ptr<engine::Sprite> ConvertToSprite(std::shared_ptr<engine::Texture> texture);

  // ---- SDK callbacks
  void InitCallback();
  void OnHideUnity(bool isGameShown);
  void AuthCallback(const facebook::LoginResult& result);
  void ShareCallback(const facebook::ShareResult& result);
  void NameCallBack(const facebook::GraphResult& result);
  void ProfilePictureCallback(const facebook::GraphResult& result);
  void MyPictureCallback(std::shared_ptr<engine::Texture> texture);

  // Drops every subscriber of the five events (a fresh engine in tests).
  static void ResetEvents();

 private:
  static constexpr const char* kFacebookPackage = "com.facebook.katana";
  void LogInWithReadPermissions();
  engine::Routine DownloadPicture(std::string url);
};
