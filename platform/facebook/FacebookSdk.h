#pragma once
// What the game asks of the Facebook SDK: initialisation with the game-visibility callback,
// login with read permissions and the access token, Graph requests, link sharing, app events
// and purchase logs, and logging out. Every callback is delivered on the main thread.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace facebook {

struct AccessToken {
  // The bearer secret. Never write it to a log or a file in the clear; Redacted() is the form
  // that may be shown.
  std::string TokenString;
  std::string UserId;
  std::vector<std::string> Permissions;
  double ExpirationTime = 0;  // real seconds since start at which the token lapses

  // A few leading characters and the length, enough to tell two tokens apart in a log.
  std::string Redacted() const;
};

struct LoginResult {
  bool Cancelled = false;
  std::string Error;  // "" on success and on cancellation
  std::optional<AccessToken> Token;
};

struct GraphResult {
  std::string Error;      // "" on success
  std::string RawResult;  // the answer's JSON text
};

struct ShareResult {
  bool Cancelled = false;
  std::string Error;
  std::string PostId;  // may be empty even on success (the player did not post to a feed)
};

enum class ShareDialogMode { AUTOMATIC = 0, NATIVE = 1, WEB = 2, FEED = 3 };
enum class HttpMethod { GET, POST, DELETE };

class FacebookSdk {
 public:
  using InitDelegate = std::function<void()>;
  using HideUnityDelegate = std::function<void(bool isGameShown)>;
  using LoginCallback = std::function<void(const LoginResult&)>;
  using GraphCallback = std::function<void(const GraphResult&)>;
  using ShareCallback = std::function<void(const ShareResult&)>;

  virtual ~FacebookSdk() = default;

  virtual bool IsInitialized() const = 0;
  virtual void Init(InitDelegate onInitComplete, HideUnityDelegate onHideUnity) = 0;
  virtual void ActivateApp() = 0;

  virtual bool IsLoggedIn() const = 0;
  virtual std::optional<AccessToken> CurrentAccessToken() const = 0;
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback callback) = 0;
  virtual void LogOut() = 0;

  // A Graph request on the player's behalf: `query` is the path with its query string.
  virtual void API(const std::string& query, HttpMethod method, GraphCallback callback,
                   const std::map<std::string, std::string>& formData = {}) = 0;

  virtual void ShareLink(const std::string& contentURL, const std::string& contentTitle,
                         const std::string& contentDescription, const std::string& photoURL,
                         ShareCallback callback) = 0;
  virtual ShareDialogMode shareDialogMode() const = 0;
  virtual void SetShareDialogMode(ShareDialogMode mode) = 0;

  virtual void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                           const nlohmann::ordered_json& parameters) = 0;
  virtual void LogPurchase(float logPurchase, const std::string& currency,
                           const nlohmann::ordered_json& parameters) = 0;
};

}  // namespace facebook
