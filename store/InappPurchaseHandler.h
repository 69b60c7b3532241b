#pragma once
// The game's client of the store purchasing service: registers the product groups,
// initialises the service once, keeps the products and the subscription information the store
// reports, and turns the store's answers into the hub's purchase flow. It also stores each
// product's localized price under its identifier in the preference store.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "platform/store/StoreTypes.h"
#include "store/InAppProductType.h"

class InappPurchaseHandler : public engine::Component {
 public:
  // One product group: position 0 the normal product, 1 the discounted or subscriber-price
  // variant, 2 a second discount variant.
  struct InAppWithDiscountProduct {
    std::vector<std::string> products;
    InAppProductType productType = InAppProductType::Consumable;
  };

  // Positions of InAppProducts the entitlements act on.
  static constexpr int kNoAdsPosition = 34;

  std::vector<std::string> InAppProducts;
  std::vector<InAppWithDiscountProduct> DiscountProducts;
  std::shared_ptr<purchasing::StoreController> m_StoreController;
  std::shared_ptr<purchasing::ExtensionProvider> m_StoreExtensionProvider;
  // Passed on as the signature of each purchase the analytics report; never logged.
  std::string Base64Key;
  bool isIntialized = false;
  static InappPurchaseHandler* Instance;
  std::map<std::string, std::shared_ptr<purchasing::Product>> products;
  std::map<std::string, purchasing::SubscriptionInfo> subscriptions;
  std::optional<std::map<std::string, std::string>> introductory_info_dict;
  std::shared_ptr<purchasing::AppleExtensions> m_AppleExtensions;
  bool isAnyOneSubscribed = false;

  // The purchasing service (a setting of the start-up scene).
  std::shared_ptr<purchasing::Store> store;

  void Awake() override;
  void OnDestroy() override;

  void Initialize();
  void InitializePurchasing();
  bool IsInitialized() const { return m_StoreController && m_StoreExtensionProvider; }
  void PurchaseProduct(const std::string& productID);
  std::optional<engine::DateTime> GetSubscriptionPurchasedDate(const std::string& id) const;
  std::optional<engine::DateTime> GetSubscriptionExpireDate(const std::string& id) const;
  bool IsSubscriptionCancelled(const std::string& id) const;
  bool IsSubscriptionAutoRenewing(const std::string& id) const;
  // Logs why a receipt falls short; false for anything that is not the JSON it expects.
  static bool CheckIfProductIsAvailableForSubscriptionManager(const std::string& receipt);

  // ---- the store's callbacks
  void OnInitialized(std::shared_ptr<purchasing::StoreController> controller,
                     std::shared_ptr<purchasing::ExtensionProvider> extensions);
  void OnInitializeFailed(purchasing::InitializationFailureReason error);
  purchasing::PurchaseProcessingResult ProcessPurchase(const purchasing::PurchaseEventArgs& args);
  void OnPurchaseFailed(std::shared_ptr<purchasing::Product> product, purchasing::PurchaseFailureReason failureReason);

  // Active: (free trial or subscribed) and neither expired nor cancelled.
  static bool IsActive(const purchasing::SubscriptionInfo& info);
  // Whether any product of the group whose first identifier is InAppProducts[position] has a
  // receipt.
  bool GroupOfPositionOwned(int position) const;

  // The subscription offer the store made while no scene held the subscription page: true
  // once, for the first page that starts afterwards, while the player is still not subscribed.
  bool TakePendingSubscriptionOffer();

 private:
  void LoadProductDetails();
  // The product's subscription information, kept in `subscriptions` unless already there.
  purchasing::SubscriptionInfo SubscriptionInfoOf(const purchasing::Product& product);
  void TrackPurchase(const purchasing::Product& product) const;

  std::shared_ptr<purchasing::StoreListener> listener_;
  bool initializing_ = false;
  bool retryAfterFailure_ = false;
  bool subscriptionOfferPending_ = false;
};
