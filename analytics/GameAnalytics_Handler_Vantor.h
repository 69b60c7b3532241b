#pragma once
// GameAnalytics: starts the library with its own settings and sends design, business and
// progression events.

#include <string>

#include "analytics/PurchasedProduct.h"
#include "engine/Component.h"
#include "platform/analytics/GameAnalyticsClient.h"

class GameAnalytics_Handler_Vantor : public engine::Component {
 public:
  static GameAnalytics_Handler_Vantor* Instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Design event with id `page` and no value.
  static void TrackCustomEvent(const std::string& page);
  // Design event with id `page` and `levelNo` as its float value.
  static void TrackCustomEvent(const std::string& page, int levelNo);
  // Google Play business event: the price without its fraction, cart type "InApp", the
  // product's receipt and the store client's key as the signature.
  static void TrackPurchase(const PurchasedProduct& product);
  static void progressionEvent(platform::GameAnalyticsClient::ProgressionStatus gAProgressionStatus,
                               const std::string& progression);
};
