/*
 * Starts the GameAnalytics client in Start() and turns the game's calls into its design, business
 * and progression events. The event methods are static and go to the shared client, so they read
 * nothing from the component.
 */
#include "analytics/GameAnalytics_Handler_Vantor.h"

#include "engine/SceneManager.h"

using platform::GameAnalyticsClient;

GameAnalytics_Handler_Vantor* GameAnalytics_Handler_Vantor::Instance = nullptr;

void GameAnalytics_Handler_Vantor::Awake() {
  Instance = this;
  engine::SceneManager::DontDestroyOnLoad(gameObject());
}

void GameAnalytics_Handler_Vantor::Start() { GameAnalyticsClient::Current().Initialize(); }

void GameAnalytics_Handler_Vantor::OnDestroy() {
  // Only the current instance clears the pointer; an older duplicate leaves it alone.
  if (Instance == this) Instance = nullptr;
}

void GameAnalytics_Handler_Vantor::TrackCustomEvent(const std::string& page) {
  GameAnalyticsClient::Current().AddDesignEvent(page);
}

void GameAnalytics_Handler_Vantor::TrackCustomEvent(const std::string& page, int levelNo) {
  // The level becomes a float, which holds whole numbers exactly up to 16,777,216.
  GameAnalyticsClient::Current().AddDesignEvent(page, static_cast<float>(levelNo));
}

void GameAnalytics_Handler_Vantor::TrackPurchase(const PurchasedProduct& product) {
  // The product kind goes in as the item type and the store id as the item id, so purchases group
  // by kind first.
  GameAnalyticsClient::Current().AddBusinessEventGooglePlay(
      product.isoCurrencyCode, product.localizedPrice.TruncateToInt(), PurchasedProduct::TypeName(product.type),
      product.id, "InApp", product.receipt, product.signature);
}

void GameAnalytics_Handler_Vantor::progressionEvent(GameAnalyticsClient::ProgressionStatus gAProgressionStatus,
                                                    const std::string& progression) {
  GameAnalyticsClient::Current().AddProgressionEvent(gAProgressionStatus, progression);
}
