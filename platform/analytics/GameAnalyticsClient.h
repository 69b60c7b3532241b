#pragma once
// The GameAnalytics client library as the game uses it: start-up with the library's own
// settings, design events, Google Play business events and progression events.

#include <string>

namespace platform {

class GameAnalyticsClient {
 public:
  enum class ProgressionStatus { Undefined, Start, Complete, Fail };

  virtual ~GameAnalyticsClient() = default;

  virtual void Initialize() = 0;
  virtual void AddDesignEvent(const std::string& eventId) = 0;
  virtual void AddDesignEvent(const std::string& eventId, float value) = 0;
  // `signature` is the store's signing key; it belongs to the purchase check, never to a record.
  virtual void AddBusinessEventGooglePlay(const std::string& currency, int amount, const std::string& itemType,
                                          const std::string& itemId, const std::string& cartType,
                                          const std::string& receipt, const std::string& signature) = 0;
  virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;

  static std::string StatusName(ProgressionStatus status);

  // The client in use: the desktop one unless another was installed.
  static GameAnalyticsClient& Current();
  // Installs a client (kept by the caller, alive while installed); nullptr goes back to the
  // desktop one. Main thread only.
  static void Install(GameAnalyticsClient* client);
};

}  // namespace platform
