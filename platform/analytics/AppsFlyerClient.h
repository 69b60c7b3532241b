#pragma once
// The AppsFlyer client library as the game uses it: start-up with the developer key and the
// app id, and in-app events with string event values.

#include <string>
#include <utility>
#include <vector>

namespace platform {

class AppsFlyerClient {
 public:
  // Event values in the order the caller gave them; keys are expected to be distinct.
  using EventValues = std::vector<std::pair<std::string, std::string>>;

  virtual ~AppsFlyerClient() = default;

  // `devKey` is a secret of the app: it goes to the service, never to a log or record.
  virtual void InitSDK(const std::string& devKey, const std::string& appId) = 0;
  virtual void StartSDK() = 0;
  virtual void SendEvent(const std::string& eventName, const EventValues& eventValues) = 0;

  // The client in use: the desktop one unless another was installed.
  static AppsFlyerClient& Current();
  // Installs a client (kept by the caller, alive while installed); nullptr goes back to the
  // desktop one. Main thread only.
  static void Install(AppsFlyerClient* client);
};

}  // namespace platform
