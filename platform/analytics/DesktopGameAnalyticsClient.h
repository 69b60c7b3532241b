#pragma once
// The desktop GameAnalytics client: writes what it is told to "analytics-gameanalytics.jsonl"
// in the persistent data folder, each line with its "category" ("initialize", "design",
// "business" or "progression") so the three kinds of event stay apart.

#include <string>

#include "platform/analytics/AnalyticsEventFile.h"
#include "platform/analytics/GameAnalyticsClient.h"

namespace platform {

class DesktopGameAnalyticsClient : public GameAnalyticsClient {
 public:
  static constexpr const char* kFileName = "analytics-gameanalytics.jsonl";

  // The library's own settings, as its settings asset would hold them. Keys are never written:
  // records show only their lengths.
  struct Settings {
    std::string gameKey;
    std::string secretKey;
    std::string build;
  };

  static DesktopGameAnalyticsClient& Shared();

  // {"category": "initialize", "build", "game_key_length", "secret_key_length"}
  void Initialize() override;
  // {"category": "design", "event_id"} plus "value" (a JSON number with a fraction part) when given
  void AddDesignEvent(const std::string& eventId) override;
  void AddDesignEvent(const std::string& eventId, float value) override;
  // {"category": "business", "store": "google_play", "currency", "amount" (integer), "item_type",
  //  "item_id", "cart_type", "receipt", "signature_length"}
  void AddBusinessEventGooglePlay(const std::string& currency, int amount, const std::string& itemType,
                                  const std::string& itemId, const std::string& cartType, const std::string& receipt,
                                  const std::string& signature) override;
  // {"category": "progression", "status", "progression"}
  void AddProgressionEvent(ProgressionStatus status, const std::string& progression) override;

  // Main thread only, like every call above.
  void SetSettings(Settings settings) { settings_ = std::move(settings); }
  const Settings& settings() const { return settings_; }
  bool initialized() const { return initialized_; }
  void ResetForTests();

  const AnalyticsEventFile& file() const { return file_; }

 private:
  AnalyticsEventFile file_{kFileName};
  Settings settings_;
  bool initialized_ = false;
};

}  // namespace platform
