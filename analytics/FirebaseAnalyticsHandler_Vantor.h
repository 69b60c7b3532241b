#pragma once
// Firebase: starts the library (its dependency check, then the Cloud Messaging listeners) and
// sends Analytics events.

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/analytics/FirebaseClient.h"

class FirebaseAnalyticsHandler_Vantor : public engine::Component {
 public:
  static FirebaseAnalyticsHandler_Vantor* Instance;

  void Awake() override;
  // Asks the library to check its dependencies; the answer arrives on a library thread and
  // is handed to the main thread (MainThread::Call), where OnDependenciesChecked runs if the
  // handler still exists. The dispatcher drops what was queued before it started, so it must
  // start before this handler does (be created before it in the start-up scene).
  void Start() override;
  void OnDestroy() override;

  // Event without parameters.
  static void LogEvent(const std::string& eventName);
  // Event with the 64-bit integer parameter "level_no".
  static void LogEvent(const std::string& eventName, int levelNo);

  // Available: attaches the messaging listeners. Otherwise only logs: events still go to the
  // library.
  void OnDependenciesChecked(platform::FirebaseClient::DependencyStatus status);

  // The token as the log may show it.
  static std::string MaskedToken(const std::string& token);
  // Messaging notifications; they arrive on the library's threads and only write log lines.
  static void OnTokenReceived(const std::string& token);
  static void OnMessageReceived(const std::string& from);

 private:
  engine::Connection tokenReceived_;
  engine::Connection messageReceived_;
};
