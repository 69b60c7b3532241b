/*
 * Records each AppsFlyer call as one JSON line through the event file. The only state kept between
 * calls is the app id, which InitSDK stores and StartSDK repeats, and the started flag.
 */
#include "platform/analytics/DesktopAppsFlyerClient.h"

namespace platform {

DesktopAppsFlyerClient& DesktopAppsFlyerClient::Shared() {
  static DesktopAppsFlyerClient client;
  return client;
}

void DesktopAppsFlyerClient::InitSDK(const std::string& devKey, const std::string& appId) {
  appId_ = appId;
  nlohmann::ordered_json record;
  record["type"] = "init";
  record["app_id"] = appId;
  // Only the length is written: enough to see that a key arrived without revealing it.
  record["dev_key_length"] = devKey.size();
  file_.Append(record);
}

void DesktopAppsFlyerClient::StartSDK() {
  started_ = true;
  nlohmann::ordered_json record;
  record["type"] = "start";
  record["app_id"] = appId_;
  file_.Append(record);
}

void DesktopAppsFlyerClient::SendEvent(const std::string& eventName, const EventValues& eventValues) {
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const auto& [key, text] : eventValues) values[key] = text;
  nlohmann::ordered_json record;
  record["type"] = "event";
  record["name"] = eventName;
  record["values"] = std::move(values);
  file_.Append(record);
}

// Resets the memory state only; lines already written stay in the file.
void DesktopAppsFlyerClient::ResetForTests() {
  appId_.clear();
  started_ = false;
}

}  // namespace platform
