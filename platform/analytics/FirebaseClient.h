#pragma once
// The Firebase client library as the game uses it: Analytics events, the start-up dependency
// check and Cloud Messaging's token and message notifications.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Event.h"

namespace platform {

class FirebaseClient {
 public:
  enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
  };
  using ParameterValue = std::variant<std::int64_t, double, std::string>;
  struct Parameter {
    std::string name;
    ParameterValue value;
  };
  using DependencyContinuation = std::function<void(DependencyStatus)>;
  using TokenListener = std::function<void(const std::string& token)>;
  using MessageListener = std::function<void(const std::string& from)>;

  virtual ~FirebaseClient() = default;

  virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;

  // Checks (and repairs) what the library needs; `continuation` runs once, on one of the
  // library's own threads, never on the caller's.
  virtual void CheckAndFixDependenciesAsync(DependencyContinuation continuation) = 0;

  // Notifications arrive on the library's threads. Dropping the connection detaches the
  // listener; a notification already being delivered may still finish after that.
  [[nodiscard]] virtual engine::Connection OnTokenReceived(TokenListener listener) = 0;
  [[nodiscard]] virtual engine::Connection OnMessageReceived(MessageListener listener) = 0;

  static std::string StatusName(DependencyStatus status);

  // The client in use: the desktop one unless another was installed.
  static FirebaseClient& Current();
  // Installs a client (kept by the caller, alive while installed); nullptr goes back to the
  // desktop one. Main thread only.
  static void Install(FirebaseClient* client);
};

}  // namespace platform
