#pragma once
// The purchasing service as the game sees it: products, the configuration that registers
// them, the controller that buys them, the extension that answers introductory-price data,
// the listener the service reports to, and the subscription information of a receipt. Every
// callback of a service reaches its listener on the main thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/DateTime.h"

namespace purchasing {

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
enum class PurchaseProcessingResult { Complete, Pending };

// The names the reasons are logged by ("PurchasingUnavailable", ...).
std::string ToString(InitializationFailureReason reason);
std::string ToString(PurchaseFailureReason reason);

struct ProductDefinition {
  std::string id;
  std::string storeSpecificId;  // the identifier the configured store knows it by
  ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
  std::string localizedPriceString;  // "$0.99"
  std::string localizedPrice;        // decimal text "0.99"
  std::string isoCurrencyCode;       // "USD"
  std::string localizedTitle;
};

struct Product {
  ProductDefinition definition;
  ProductMetadata metadata;
  bool availableToPurchase = true;
  // The unified receipt ({"Store", "TransactionID", "Payload"}); empty without a purchase.
  std::string receipt;
  std::string transactionID;
  bool hasReceipt() const { return !receipt.empty(); }
};

// The catalogue a game registers: products by identifier and kind, each optionally with the
// identifier every store knows it by.
class ConfigurationBuilder {
 public:
  explicit ConfigurationBuilder(std::string store = "GooglePlay") : store_(std::move(store)) {}
  ConfigurationBuilder& AddProduct(const std::string& id, ProductType type,
                                   const std::map<std::string, std::string>& storeIds = {});
  const std::string& store() const { return store_; }
  const std::vector<ProductDefinition>& products() const { return products_; }

 private:
  std::string store_;
  std::vector<ProductDefinition> products_;
};

class StoreController {
 public:
  virtual ~StoreController() = default;
  // The registered products the store knows, in registration order.
  virtual std::vector<std::shared_ptr<Product>> all() const = 0;
  virtual std::shared_ptr<Product> WithID(const std::string& id) const = 0;
  virtual void InitiatePurchase(const std::shared_ptr<Product>& product) = 0;
};

class AppleExtensions {
 public:
  virtual ~AppleExtensions() = default;
  // Store-specific identifier -> introductory-price JSON; empty on stores other than Apple's.
  virtual std::map<std::string, std::string> GetIntroductoryPriceDictionary() const = 0;
};

class ExtensionProvider {
 public:
  virtual ~ExtensionProvider() = default;
  virtual std::shared_ptr<AppleExtensions> GetAppleExtensions() = 0;
};

struct PurchaseEventArgs {
  std::shared_ptr<Product> purchasedProduct;
};

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(std::shared_ptr<StoreController> controller,
                             std::shared_ptr<ExtensionProvider> extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& args) = 0;
  virtual void OnPurchaseFailed(std::shared_ptr<Product> product, PurchaseFailureReason reason) = 0;
};

// A yes / no / the store cannot tell answer.
enum class Result { True, False, Unsupported };

// What a subscription receipt says at a moment: built by SubscriptionInfo::FromReceipt.
struct SubscriptionInfo {
  std::string productId;
  Result subscribed = Result::Unsupported;
  Result expired = Result::Unsupported;
  Result cancelled = Result::Unsupported;
  Result freeTrial = Result::Unsupported;
  Result autoRenewing = Result::Unsupported;
  engine::DateTime purchaseDate;
  engine::DateTime expireDate;

  Result isSubscribed() const { return subscribed; }
  Result isExpired() const { return expired; }
  Result isCancelled() const { return cancelled; }
  Result isFreeTrial() const { return freeTrial; }
  Result isAutoRenewing() const { return autoRenewing; }
  engine::DateTime getPurchaseDate() const { return purchaseDate; }
  engine::DateTime getExpireDate() const { return expireDate; }

  // Reads a Google Play receipt at `now` (UTC). A receipt it cannot read answers
  // Unsupported everywhere; it never fails. The introductory-price text is Apple's and is not
  // needed for Google Play receipts.
  static SubscriptionInfo FromReceipt(const std::string& receipt, const std::string& introJson, engine::DateTime now);
};

// The purchasing service: initialised once with the catalogue and a listener.
class Store {
 public:
  virtual ~Store() = default;
  virtual void Initialize(std::shared_ptr<StoreListener> listener, const ConfigurationBuilder& config) = 0;
  // The subscription information of a product, from its receipt and an introductory-price text.
  virtual SubscriptionInfo SubscriptionInfoOf(const Product& product, const std::string& introJson) const = 0;
};

}  // namespace purchasing
