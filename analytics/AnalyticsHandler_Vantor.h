#pragma once
// The analytics fan-out: one reached page or purchase goes to Firebase Analytics,
// GameAnalytics and AppsFlyer, always in that order.

#include <string>

#include "analytics/PurchasedProduct.h"
#include "engine/Component.h"

// The pages the fan-out reports (AnalyticsHandler_Vantor::Page); a value's name is the event
// name sent.
enum class AnalyticsPage : int {
  Menu_Page = 0,
  Game_Page = 1,
  LC_page = 2,
  LF_page = 3,
  Pause_page = 4,
  Pause_To_Home = 5,
  Revive_Clicked = 6,
  Revive_Success = 7,
  VantorAd_Clicked = 8,
  Level_Completed = 9,
  Level_Failed = 10,
  None = 11,
};

class AnalyticsHandler_Vantor : public engine::Component {
 public:
  using Page = AnalyticsPage;

  static AnalyticsHandler_Vantor* Instance;

  void Awake() override;
  void OnDestroy() override;

  // Each service is called whether or not its handler object exists: the services are the
  // libraries, the handlers only start them.
  void SetReachedPage(Page page);
  void SetReachedPage(Page page, int levelNo);
  void SetReachedPage(const std::string& page);
  void SetReachedPage(const std::string& page, int levelNo);
  // GameAnalytics business event, then the AppsFlyer "inapp_purchase" event.
  void TrackPurchase(const PurchasedProduct& product);

  // "LC_page" for LC_page; the number for a value outside the enumeration.
  static std::string PageName(Page page);
};
