#pragma once
// The Facebook SDK on the desktop. Login opens a login screen (drawn by FacebookLoginScreen)
// that the player accepts or cancels, or that answers by itself after a moment when scripted;
// while it covers the game the visibility callback reports the game hidden. Graph requests
// are answered from a small local profile (name, picture address, friends, app requests) in
// the next frame; app events and purchases are appended to a JSON-lines file in the
// persistent data folder, as the analytics stand-ins do.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "platform/analytics/AnalyticsEventFile.h"
#include "platform/facebook/FacebookSdk.h"

namespace facebook {

class DesktopFacebookSdk : public FacebookSdk {
 public:
  static constexpr const char* kEventFileName = "facebook-app-events.jsonl";

  struct Friend {
    std::string id;
    std::string name;
  };
  struct Profile {
    std::string id = "100004217739310";
    std::string name = "Deadlane Player";
    std::string email = "player@deadlane.example";
    // Served by deadlane-publisher from assets/publisher.
    std::string pictureUrl = "http://127.0.0.1:8765/facebook/picture.png";
    std::vector<Friend> friends;
    // The "data" list of the app-requests answer, as Graph writes it.
    nlohmann::json appRequests = nlohmann::json::array();
  };
  struct Settings {
    Profile profile;
    bool initSucceeds = true;
    // When set ("accept" or "cancel"), the login screen answers so after loginAnswerSeconds of
    // real time; otherwise it waits for the player.
    std::optional<std::string> loginAnswer;
    double loginAnswerSeconds = 0.5;
    // How the share screen ends: "post" (with a post id), "nopost" (shared without a feed
    // post, so no id), "cancel" or "error".
    std::string shareAnswer = "post";
    double tokenLifetimeSeconds = 60.0 * 24 * 3600;
  };

  DesktopFacebookSdk();
  explicit DesktopFacebookSdk(Settings settings);
  ~DesktopFacebookSdk() override = default;

  Settings& settings() { return settings_; }

  // ---- FacebookSdk
  bool IsInitialized() const override { return initialized_; }
  void Init(InitDelegate onInitComplete, HideUnityDelegate onHideUnity) override;
  void ActivateApp() override;
  bool IsLoggedIn() const override;
  std::optional<AccessToken> CurrentAccessToken() const override;
  void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) override;
  void LogOut() override;
  void API(const std::string& query, HttpMethod method, GraphCallback callback,
           const std::map<std::string, std::string>& formData = {}) override;
  void ShareLink(const std::string& contentURL, const std::string& contentTitle, const std::string& contentDescription,
                 const std::string& photoURL, ShareCallback callback) override;
  ShareDialogMode shareDialogMode() const override { return shareMode_; }
  void SetShareDialogMode(ShareDialogMode mode) override { shareMode_ = mode; }
  void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                   const nlohmann::ordered_json& parameters) override;
  void LogPurchase(float logPurchase, const std::string& currency, const nlohmann::ordered_json& parameters) override;

  // ---- the login screen, for the window and for scripts
  bool loginScreenShown() const { return login_.has_value(); }
  const std::vector<std::string>& requestedPermissions() const;
  bool AcceptLogin();
  bool CancelLogin();

  // ---- what happened, for tests
  int loginRequests() const { return loginRequests_; }
  int initCalls() const { return initCalls_; }
  const std::vector<std::string>& graphQueries() const { return graphQueries_; }
  const std::vector<std::string>& sharedLinks() const { return sharedLinks_; }
  // The Graph answer for a request, as API() would deliver it (no token check); tests and the
  // fuzz target use it directly.
  GraphResult Answer(const std::string& query, HttpMethod method,
                     const std::map<std::string, std::string>& formData) const;

  // Delivers the callbacks that are due; the engine's frame calls it, tests may too.
  void Tick();

 private:
  struct PendingLogin {
    std::vector<std::string> permissions;
    LoginCallback callback;
    double shownAt = 0;
  };
  void Later(std::function<void()> call);
  void EndLogin(bool accepted);
  void SetGameShown(bool shown);

  Settings settings_;
  bool initialized_ = false;
  HideUnityDelegate onHideUnity_;
  std::optional<PendingLogin> login_;
  std::optional<AccessToken> token_;
  ShareDialogMode shareMode_ = ShareDialogMode::AUTOMATIC;
  std::deque<std::function<void()>> due_;
  std::vector<std::string> graphQueries_;
  std::vector<std::string> sharedLinks_;
  int loginRequests_ = 0;
  int initCalls_ = 0;
  platform::AnalyticsEventFile events_{kEventFileName};
  engine::Connection tick_;
};

}  // namespace facebook
