#pragma once
// The desktop AppsFlyer client: writes what it is told to "analytics-appsflyer.jsonl" in the
// persistent data folder, event values exactly as given (same keys, order and text).

#include <string>

#include "platform/analytics/AnalyticsEventFile.h"
#include "platform/analytics/AppsFlyerClient.h"

namespace platform {

class DesktopAppsFlyerClient : public AppsFlyerClient {
 public:
  static constexpr const char* kFileName = "analytics-appsflyer.jsonl";

  static DesktopAppsFlyerClient& Shared();

  // {"type": "init", "app_id", "dev_key_length"}
  void InitSDK(const std::string& devKey, const std::string& appId) override;
  // {"type": "start", "app_id"}
  void StartSDK() override;
  // {"type": "event", "name", "values": {key: text, ...}} in the given order (a repeated key
  // keeps its first place and its last text)
  void SendEvent(const std::string& eventName, const EventValues& eventValues) override;

  // Main thread only, like every call above.
  bool started() const { return started_; }
  void ResetForTests();

  const AnalyticsEventFile& file() const { return file_; }

 private:
  AnalyticsEventFile file_{kFileName};
  std::string appId_;
  bool started_ = false;
};

}  // namespace platform
