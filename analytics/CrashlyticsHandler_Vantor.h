#pragma once
// Crash-reporting hooks kept for the service layer's shape: they build no report and send
// nothing, and no screen calls them.

#include <string>

#include "analytics/PurchasedProduct.h"
#include "engine/Component.h"

class CrashlyticsHandler_Vantor : public engine::Component {
 public:
  static CrashlyticsHandler_Vantor* Instance;

  void Awake() override;
  void OnDestroy() override;

  void TrackCustomEvent(const std::string& page);
  void TrackCustomEvent(const std::string& page, int levelNo);
  void TrackPurchase(const PurchasedProduct& product);
};
