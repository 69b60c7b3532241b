// The hub's analytics operations: a reached page goes to the fan-out only while the start-up
// probe found the internet; without it the event is dropped, not kept for later.

#include "analytics/AnalyticsHandler_Vantor.h"
#include "hub/PluginManager.h"

void PluginManager::SetReachedPage(AnalyticsHandler_Vantor::Page page) {
  if (AnalyticsHandler_Vantor::Instance && isInternetAvailable) AnalyticsHandler_Vantor::Instance->SetReachedPage(page);
}

void PluginManager::SetReachedPage(AnalyticsHandler_Vantor::Page page, int levelNo) {
  if (AnalyticsHandler_Vantor::Instance && isInternetAvailable) {
    AnalyticsHandler_Vantor::Instance->SetReachedPage(page, levelNo);
  }
}

void PluginManager::SetReachedPage(const std::string& page) {
  if (AnalyticsHandler_Vantor::Instance && isInternetAvailable) AnalyticsHandler_Vantor::Instance->SetReachedPage(page);
}

void PluginManager::SetReachedPage(const std::string& page, int levelNo) {
  if (AnalyticsHandler_Vantor::Instance && isInternetAvailable) {
    AnalyticsHandler_Vantor::Instance->SetReachedPage(page, levelNo);
  }
}
