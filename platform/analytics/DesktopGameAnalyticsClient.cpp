/*
 * Records each GameAnalytics call as one JSON line, told apart by its "category" member. Only
 * Initialize reads settings_, so the settings have to be filled in before it is called; the event
 * methods work from their arguments alone and do not check initialized_.
 */
#include "platform/analytics/DesktopGameAnalyticsClient.h"

namespace platform {

DesktopGameAnalyticsClient& DesktopGameAnalyticsClient::Shared() {
  static DesktopGameAnalyticsClient client;
  return client;
}

void DesktopGameAnalyticsClient::Initialize() {
  initialized_ = true;
  nlohmann::ordered_json record;
  record["category"] = "initialize";
  record["build"] = settings_.build;
  // Both keys are recorded by length only, which shows whether they were set without writing them
  // out.
  record["game_key_length"] = settings_.gameKey.size();
  record["secret_key_length"] = settings_.secretKey.size();
  file_.Append(record);
}

// Leaves "value" out altogether, so an event without a value can be told from one whose value is
// 0.
void DesktopGameAnalyticsClient::AddDesignEvent(const std::string& eventId) {
  nlohmann::ordered_json record;
  record["category"] = "design";
  record["event_id"] = eventId;
  file_.Append(record);
}

void DesktopGameAnalyticsClient::AddDesignEvent(const std::string& eventId, float value) {
  nlohmann::ordered_json record;
  record["category"] = "design";
  record["event_id"] = eventId;
  // Stored as a double so the file shows the float exactly (7 is written 7.0).
  record["value"] = static_cast<double>(value);
  file_.Append(record);
}

void DesktopGameAnalyticsClient::AddBusinessEventGooglePlay(const std::string& currency, int amount,
                                                            const std::string& itemType, const std::string& itemId,
                                                            const std::string& cartType, const std::string& receipt,
                                                            const std::string& signature) {
  nlohmann::ordered_json record;
  record["category"] = "business";
  record["store"] = "google_play";
  record["currency"] = currency;
  record["amount"] = amount;
  record["item_type"] = itemType;
  record["item_id"] = itemId;
  record["cart_type"] = cartType;
  record["receipt"] = receipt;
  // The signature is reduced to its length, while the receipt is written as given.
  record["signature_length"] = signature.size();
  file_.Append(record);
}

void DesktopGameAnalyticsClient::AddProgressionEvent(ProgressionStatus status, const std::string& progression) {
  nlohmann::ordered_json record;
  record["category"] = "progression";
  // Written as a name, so the file can be read without knowing the enum's numbers.
  record["status"] = StatusName(status);
  record["progression"] = progression;
  file_.Append(record);
}

// Puts the settings back to their defaults; the file and the shared sequence number carry on.
void DesktopGameAnalyticsClient::ResetForTests() {
  settings_ = {};
  initialized_ = false;
}

}  // namespace platform
