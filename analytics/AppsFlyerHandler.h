#pragma once
// AppsFlyer: starts the library with the developer key and the app's package identifier, and
// sends in-app events.

#include <string>

#include "engine/Component.h"
#include "platform/analytics/AppsFlyerClient.h"

class AppsFlyerHandler : public engine::Component {
 public:
  static AppsFlyerHandler* Instance;

  // The AppsFlyer developer key, a setting of the start-up scene; never logged.
  std::string AppFlyersID;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // In-app event with the one value {eventName: "Vantor"}.
  static void LogEvent(const std::string& eventName);
  static void trackEvent(const std::string& eventName, const platform::AppsFlyerClient::EventValues& eventValues);
};
