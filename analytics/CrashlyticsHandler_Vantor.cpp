#include "analytics/CrashlyticsHandler_Vantor.h"

#include "engine/SceneManager.h"

CrashlyticsHandler_Vantor* CrashlyticsHandler_Vantor::Instance = nullptr;

void CrashlyticsHandler_Vantor::Awake() {
  Instance = this;
  engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void CrashlyticsHandler_Vantor::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// The game ships without a crash-reporting library: these are the places it would be told.
void CrashlyticsHandler_Vantor::TrackCustomEvent(const std::string&) {}
void CrashlyticsHandler_Vantor::TrackCustomEvent(const std::string&, int) {}
void CrashlyticsHandler_Vantor::TrackPurchase(const PurchasedProduct&) {}
