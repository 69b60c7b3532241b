/*
 * Connects the game to Firebase in two steps: Start() asks for the dependency check, and its
 * answer, moved to the main thread, attaches the messaging listeners. The two connections are kept
 * as members so that OnDestroy() can end them. Logging an event is independent of all this and
 * goes straight to the shared client.
 */
#include "analytics/FirebaseAnalyticsHandler_Vantor.h"

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Weak.h"
#include "native/MainThread.h"

using platform::FirebaseClient;

FirebaseAnalyticsHandler_Vantor* FirebaseAnalyticsHandler_Vantor::Instance = nullptr;

void FirebaseAnalyticsHandler_Vantor::Awake() {
  Instance = this;
  engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void FirebaseAnalyticsHandler_Vantor::OnDestroy() {
  // Ends the subscriptions together with the handler, so they do not outlive the object that keeps
  // them.
  tokenReceived_.Disconnect();
  messageReceived_.Disconnect();
  if (Instance == this) Instance = nullptr;
}

void FirebaseAnalyticsHandler_Vantor::Start() {
  // The check may answer after this object is destroyed, so the callback carries a weak reference
  // instead of `this`.
  engine::Weak<FirebaseAnalyticsHandler_Vantor> self(this);
  FirebaseClient::Current().CheckAndFixDependenciesAsync([self](FirebaseClient::DependencyStatus status) {
    // A library thread: the handler may be gone or going, so it is only looked at on the
    // main thread.
    MainThread::Call([self, status] {
      if (auto* handler = self.Get()) handler->OnDependenciesChecked(status);
    });
  });
}

void FirebaseAnalyticsHandler_Vantor::OnDependenciesChecked(FirebaseClient::DependencyStatus status) {
  if (status == FirebaseClient::DependencyStatus::Available) {
    auto& client = FirebaseClient::Current();
    // Both listeners are static functions, so a notification on a library thread touches no
    // handler object.
    tokenReceived_ = client.OnTokenReceived(&OnTokenReceived);
    messageReceived_ = client.OnMessageReceived(&OnMessageReceived);
    engine::Log::Error("Firebase Avaialble");
  } else {
    engine::Log::Error("Could not resolve all Firebase dependencies: " + FirebaseClient::StatusName(status));
  }
}

void FirebaseAnalyticsHandler_Vantor::OnTokenReceived(const std::string& token) {
  // The push token lets anyone holding the sender key message this device: the log shows
  // only its first characters and its length.
  engine::Log::Info("Received Registration Token: " + MaskedToken(token));
}

std::string FirebaseAnalyticsHandler_Vantor::MaskedToken(const std::string& token) {
  constexpr std::size_t kShown = 4;
  // With eight characters or fewer, the four shown would be half the token or more, so only the
  // length is given. A token of 12 characters starting with "abcd" is logged as "abcd... (12
  // characters)".
  if (token.size() <= 2 * kShown) return "(" + std::to_string(token.size()) + " characters)";
  return token.substr(0, kShown) + "... (" + std::to_string(token.size()) + " characters)";
}

void FirebaseAnalyticsHandler_Vantor::OnMessageReceived(const std::string& from) {
  engine::Log::Info("Received a new message from: " + from);
}

void FirebaseAnalyticsHandler_Vantor::LogEvent(const std::string& eventName) {
  FirebaseClient::Current().LogEvent(eventName, {});
}

void FirebaseAnalyticsHandler_Vantor::LogEvent(const std::string& eventName, int levelNo) {
  // The level is widened to 64 bits explicitly, which selects the integer type for the parameter
  // value.
  FirebaseClient::Current().LogEvent(eventName, {{"level_no", std::int64_t{levelNo}}});
}
