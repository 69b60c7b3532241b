/*
 * Sends a reached page or a purchase to the analytics services through their static calls, so none
 * of the services' handler objects is needed for an event to go out. The enum overloads only
 * translate the page to its name and continue in the string overloads, which are the one place
 * where the services are called for a page. A purchase takes its own path: it goes to
 * GameAnalytics and AppsFlyer, not to Firebase.
 */
#include "analytics/AnalyticsHandler_Vantor.h"

#include "analytics/AppsFlyerHandler.h"
#include "analytics/FirebaseAnalyticsHandler_Vantor.h"
#include "analytics/GameAnalytics_Handler_Vantor.h"
#include "engine/SceneManager.h"
#include "hub/PluginManager.h"

AnalyticsHandler_Vantor* AnalyticsHandler_Vantor::Instance = nullptr;

void AnalyticsHandler_Vantor::Awake() {
  Instance = this;
  engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void AnalyticsHandler_Vantor::OnDestroy() {
  // Instance holds the object that woke last, so an older one destroyed after it must not clear
  // the pointer.
  if (Instance != this) return;
  Instance = nullptr;
}

std::string AnalyticsHandler_Vantor::PageName(Page page) {
  switch (page) {
    case Page::Menu_Page: return "Menu_Page";
    case Page::Game_Page: return "Game_Page";
    case Page::LC_page: return "LC_page";
    case Page::LF_page: return "LF_page";
    case Page::Pause_page: return "Pause_page";
    case Page::Pause_To_Home: return "Pause_To_Home";
    case Page::Revive_Clicked: return "Revive_Clicked";
    case Page::Revive_Success: return "Revive_Success";
    case Page::VantorAd_Clicked: return "VantorAd_Clicked";
    case Page::Level_Completed: return "Level_Completed";
    case Page::Level_Failed: return "Level_Failed";
    case Page::None: return "None";
  }
  // The switch has no default label, so a compiler can warn when a new page is left out. A cast
  // value such as 12 ends here and gives "12".
  return std::to_string(static_cast<int>(page));
}

void AnalyticsHandler_Vantor::SetReachedPage(Page page) { SetReachedPage(PageName(page)); }

void AnalyticsHandler_Vantor::SetReachedPage(Page page, int levelNo) { SetReachedPage(PageName(page), levelNo); }

void AnalyticsHandler_Vantor::SetReachedPage(const std::string& page) {
  FirebaseAnalyticsHandler_Vantor::LogEvent(page);
  GameAnalytics_Handler_Vantor::TrackCustomEvent(page);
  AppsFlyerHandler::LogEvent(page);
}

void AnalyticsHandler_Vantor::SetReachedPage(const std::string& page, int levelNo) {
  FirebaseAnalyticsHandler_Vantor::LogEvent(page, levelNo);
  GameAnalytics_Handler_Vantor::TrackCustomEvent(page, levelNo);
  // The page name is both the event name and the key of its single value: LC_page at level 7 sends
  // event "LC_page" with {"LC_page": "7"}.
  AppsFlyerHandler::trackEvent(page, {{page, std::to_string(levelNo)}});
}

void AnalyticsHandler_Vantor::TrackPurchase(const PurchasedProduct& product) {
  GameAnalytics_Handler_Vantor::TrackPurchase(product);
  AppsFlyerHandler::trackEvent("inapp_purchase",
                               {
                                   {"product_id", product.id},
                                   {"local_price", product.localizedPrice.ToString(Decimal::CurrentDecimalSeparator())},
                                   {"curreny_code", product.isoCurrencyCode},
                                   {"purchase_type", PurchasedProduct::TypeName(product.type)},
                               });
}
