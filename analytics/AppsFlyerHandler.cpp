/*
 * Starts the AppsFlyer client once the component starts and forwards events to that same shared
 * client; the event methods are static and use no handler state.
 */
#include "analytics/AppsFlyerHandler.h"

#include "engine/Application.h"
#include "engine/SceneManager.h"

using platform::AppsFlyerClient;

AppsFlyerHandler* AppsFlyerHandler::Instance = nullptr;

void AppsFlyerHandler::Awake() {
  Instance = this;
  engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void AppsFlyerHandler::Start() {
  auto& client = AppsFlyerClient::Current();
  // The key and package identifier must be set before StartSDK(), so the order of these two calls
  // matters.
  client.InitSDK(AppFlyersID, engine::Application::identifier());
  client.StartSDK();
}

void AppsFlyerHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void AppsFlyerHandler::LogEvent(const std::string& eventName) {
  AppsFlyerClient::Current().SendEvent(eventName, {{eventName, "Vantor"}});
}

void AppsFlyerHandler::trackEvent(const std::string& eventName, const AppsFlyerClient::EventValues& eventValues) {
  AppsFlyerClient::Current().SendEvent(eventName, eventValues);
}
