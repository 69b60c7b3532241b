/*
 * Connects the store service to the game: it registers the product groups, takes the store's
 * answers and passes owned or newly bought products to the hub. Initialize starts the service,
 * whose answers come back through a Listener to OnInitialized or OnInitializeFailed. On success
 * LoadProductDetails fills the product map, stores prices and settles entitlements before any
 * subscription page is offered. PurchaseProduct only opens a purchase; its result arrives later in
 * ProcessPurchase or OnPurchaseFailed. The date and state getters read the subscription
 * information gathered on the way, so they have nothing to report before a usable receipt has been
 * seen.
 */
#include "store/InappPurchaseHandler.h"

#include "analytics/AnalyticsHandler_Vantor.h"
#include "analytics/Decimal.h"
#include "data/GameDataHandler.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Weak.h"
#include "hub/PluginManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "store/BridgeManager_Vantor.h"
#include "store/ReceiptCheck.h"
#include "store/SubscriptionHandler.h"

using engine::Log;
using purchasing::ProductType;
using purchasing::Result;

InappPurchaseHandler* InappPurchaseHandler::Instance = nullptr;

namespace {

// The store holds its listener for as long as it likes; the handler may be gone by then.
class Listener : public purchasing::StoreListener {
 public:
  // Keeps a weak reference, so a callback arriving after the handler is destroyed finds null and
  // is dropped instead of touching a dead object.
  explicit Listener(InappPurchaseHandler& handler) : handler_(&handler) {}
  void OnInitialized(std::shared_ptr<purchasing::StoreController> c,
                     std::shared_ptr<purchasing::ExtensionProvider> e) override {
    if (auto* h = handler_.Get()) h->OnInitialized(std::move(c), std::move(e));
  }
  void OnInitializeFailed(purchasing::InitializationFailureReason error) override {
    if (auto* h = handler_.Get()) h->OnInitializeFailed(error);
  }
  purchasing::PurchaseProcessingResult ProcessPurchase(const purchasing::PurchaseEventArgs& args) override {
    if (auto* h = handler_.Get()) return h->ProcessPurchase(args);
    // Nobody to grant it: the store keeps it for the next start.
    return purchasing::PurchaseProcessingResult::Pending;
  }
  void OnPurchaseFailed(std::shared_ptr<purchasing::Product> p, purchasing::PurchaseFailureReason r) override {
    if (auto* h = handler_.Get()) h->OnPurchaseFailed(std::move(p), r);
  }

 private:
  engine::Weak<InappPurchaseHandler> handler_;
};

// The player's record, or null while the data handler or its data does not exist; callers must
// test the result before writing to it.
GameData* Record() {
  return GameDataHandler::Instance && GameDataHandler::Instance->GameData ? &*GameDataHandler::Instance->GameData
                                                                          : nullptr;
}

// Anything other than Result::True prints as "False", so the log does not tell a plain no from an
// answer the store could not give.
const char* YesNo(Result r) { return r == Result::True ? "True" : "False"; }

}  // namespace

void InappPurchaseHandler::Awake() { Instance = this; }

// Clears the static pointer only if it still points here; a newer handler that has already taken
// it in Awake stays reachable.
void InappPurchaseHandler::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
}

// Does nothing once a controller is held, so callers may repeat it, for instance when the
// connection comes back.
void InappPurchaseHandler::Initialize() {
  if (!m_StoreController) InitializePurchasing();
}

void InappPurchaseHandler::InitializePurchasing() {
  if (IsInitialized()) return;
  // A second start while the store is still answering the first would deliver the catalogue
  // (and every restore) twice; asked for then, it is made once the first has failed.
  if (initializing_) {
    retryAfterFailure_ = true;
    return;
  }
  if (!store) {
    Log::Error("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable (no purchasing service)");
    // This flag turns true on success, on failure and without a service alike, so it says that the
    // start has ended. Use IsInitialized() to learn whether the store can be used.
    isIntialized = true;
    return;
  }
  purchasing::ConfigurationBuilder builder("GooglePlay");
  for (const InAppWithDiscountProduct& group : DiscountProducts) {
    switch (group.productType) {
      case InAppProductType::Consumable:
        for (const auto& id : group.products) builder.AddProduct(id, ProductType::Consumable);
        break;
      case InAppProductType::NonConsumable:
        for (const auto& id : group.products) builder.AddProduct(id, ProductType::NonConsumable);
        break;
      case InAppProductType::Subscription:
        for (const auto& id : group.products) {
          // Subscriptions are registered with their identifier under both store names, while the
          // other kinds rely on the plain identifier.
          builder.AddProduct(id, ProductType::Subscription, {{"GooglePlay", id}, {"AppleAppStore", id}});
        }
        break;
    }
  }
  // One listener serves every attempt; a retry after a failure reuses it.
  if (!listener_) listener_ = std::make_shared<Listener>(*this);
  // Set before the call, because a store that answers inside Initialize clears the flag in its
  // callback, and setting it afterwards would leave it stuck at true and block later attempts.
  initializing_ = true;
  store->Initialize(listener_, builder);
}

// The controller and extensions must be stored before LoadProductDetails, which walks the
// controller's products and uses the introductory prices. A retry asked for during the wait is
// dropped, since this answer already serves it.
void InappPurchaseHandler::OnInitialized(std::shared_ptr<purchasing::StoreController> controller,
                                         std::shared_ptr<purchasing::ExtensionProvider> extensions) {
  initializing_ = false;
  retryAfterFailure_ = false;
  Log::Info("OnInitialized: PASS " + std::to_string(controller ? controller->all().size() : 0));
  m_StoreController = std::move(controller);
  m_StoreExtensionProvider = std::move(extensions);
  if (m_StoreExtensionProvider) {
    m_AppleExtensions = m_StoreExtensionProvider->GetAppleExtensions();
    // Without the Apple extensions the dictionary stays unset, and SubscriptionInfoOf then passes
    // an empty introductory text.
    if (m_AppleExtensions) introductory_info_dict = m_AppleExtensions->GetIntroductoryPriceDictionary();
  }
  LoadProductDetails();
  isIntialized = true;
}

// Starts the service again only if someone asked while this attempt was running. initializing_ has
// to be cleared first, or InitializePurchasing would merely note another retry and return. The
// retry flag is cleared before the new attempt, so several requests during one wait lead to one
// retry and a failing store is not asked endlessly.
void InappPurchaseHandler::OnInitializeFailed(purchasing::InitializationFailureReason error) {
  initializing_ = false;
  Log::Error("OnInitializeFailed InitializationFailureReason:" + purchasing::ToString(error));
  isIntialized = true;
  if (retryAfterFailure_) {
    retryAfterFailure_ = false;
    Initialize();
  }
}

// Expiry and cancellation must both be an explicit False; any other answer counts as inactive. For
// example, a free trial that is True with subscribed False, expired False and cancelled False is
// active, but the same trial with cancelled True is not, even if paid or free time remains.
bool InappPurchaseHandler::IsActive(const purchasing::SubscriptionInfo& info) {
  return (info.isFreeTrial() == Result::True || info.isSubscribed() == Result::True) &&
         info.isExpired() == Result::False && info.isCancelled() == Result::False;
}

purchasing::SubscriptionInfo InappPurchaseHandler::SubscriptionInfoOf(const purchasing::Product& product) {
  std::string intro;
  if (introductory_info_dict) {
    auto it = introductory_info_dict->find(product.definition.storeSpecificId);
    if (it != introductory_info_dict->end()) intro = it->second;
  }
  purchasing::SubscriptionInfo info =
      store ? store->SubscriptionInfoOf(product, intro) : purchasing::SubscriptionInfo{};
  // try_emplace keeps an entry that already exists, while the caller still receives the fresh
  // information. Code that needs the stored entry renewed must erase it first, as ProcessPurchase
  // does.
  subscriptions.try_emplace(product.definition.id, info);
  return info;
}

// Goes through the catalogue once, restoring what the player owns, and then decides on no-ads and
// the subscription offer. Both decisions need the full pass: the group check reads the product
// map, and the offer depends on whether any subscription turned out active.
void InappPurchaseHandler::LoadProductDetails() {
  if (!m_StoreController) return;
  for (const std::shared_ptr<purchasing::Product>& item : m_StoreController->all()) {
    if (!item) continue;
    const purchasing::Product& product = *item;
    Log::Info(product.definition.id);
    products[product.definition.id] = item;
    // Owned non-consumables are handed to the hub again on each successful start, so whatever the
    // hub grants for them must tolerate repetition. Consumables are left out, as giving them again
    // would repeat their reward.
    if (product.definition.type == ProductType::NonConsumable && product.hasReceipt() && PluginManager::Instance) {
      PluginManager::Instance->OnProductPurchased(product);
    }
    if (product.definition.type == ProductType::Subscription) {
      // There are three outcomes: no receipt or an inactive one sets notActive, an active one is
      // granted, and a receipt that fails the check leaves it false. In that last case the
      // entitlement is neither granted nor withdrawn, because the receipt proves nothing either
      // way.
      bool notActive = false;
      if (!product.hasReceipt()) {
        notActive = true;
      } else if (CheckIfProductIsAvailableForSubscriptionManager(product.receipt)) {
        const purchasing::SubscriptionInfo info = SubscriptionInfoOf(product);
        Log::Info(std::string("isFreeTrail::::") + YesNo(info.isFreeTrial()));
        Log::Info(std::string("isSubscribed:::") + YesNo(info.isSubscribed()));
        Log::Info(std::string("isExpired::::::") + YesNo(info.isExpired()));
        if (IsActive(info)) {
          if (PluginManager::Instance) PluginManager::Instance->OnProductPurchased(product);
          isAnyOneSubscribed = true;
        } else {
          notActive = true;
        }
      }
      // Once one subscription is found active, later inactive ones no longer withdraw the state.
      // With an active first product and a second without a receipt, the second is passed over and
      // the player stays subscribed.
      if (notActive && !isAnyOneSubscribed) {
        if (GameData* record = Record()) record->IsSubscription50Purchased = false;
        if (BridgeManager_Vantor::Instance) BridgeManager_Vantor::Instance->OnSubscriptionExpire();
      }
    }
    engine::PlayerPrefs::SetString(product.definition.id, product.metadata.localizedPriceString);
  }
  // The no-ads entitlement goes only when the store knows the product and no product of its
  // group holds a receipt; a store that did not list it says nothing about it.
  if (kNoAdsPosition < static_cast<int>(InAppProducts.size()) &&
      products.count(InAppProducts[static_cast<std::size_t>(kNoAdsPosition)]) &&
      !GroupOfPositionOwned(kNoAdsPosition) && BridgeManager_Vantor::Instance) {
    BridgeManager_Vantor::Instance->RemoveAdsFree();
  }
  // The loop has stored the listed prices by now, which matters because opening the page fills its
  // labels from the preference store.
  if (!isAnyOneSubscribed) {
    // The store usually answers during the menu-ad page, which holds no subscription page: the
    // offer then waits for the first scene that does.
    if (SubscriptionHandler::Instance) {
      subscriptionOfferPending_ = false;
      SubscriptionHandler::Instance->ShowSubscriptionPage();
    } else {
      subscriptionOfferPending_ = true;
    }
  }
}

// The pending flag is cleared before the player's state is examined, so the offer is used up even
// when the answer is false. The record is consulted too, since a subscription may have been
// recorded after the store answered.
bool InappPurchaseHandler::TakePendingSubscriptionOffer() {
  if (!subscriptionOfferPending_) return false;
  subscriptionOfferPending_ = false;
  const GameData* record = Record();
  return !isAnyOneSubscribed && !(record && record->IsSubscription50Purchased);
}

// Owning a variant counts as owning the whole group. If position 34 names the first product of a
// two-product group and only the second has a receipt, the result is true. A position outside the
// list gives false.
bool InappPurchaseHandler::GroupOfPositionOwned(int position) const {
  if (position < 0 || position >= static_cast<int>(InAppProducts.size())) return false;
  const std::string& id = InAppProducts[static_cast<std::size_t>(position)];
  for (const InAppWithDiscountProduct& group : DiscountProducts) {
    if (group.products.empty() || group.products[0] != id) continue;
    for (const auto& member : group.products) {
      auto it = products.find(member);
      if (it != products.end() && it->second && it->second->hasReceipt()) return true;
    }
  }
  // A product that heads no group still counts by its own receipt.
  auto it = products.find(id);
  return it != products.end() && it->second && it->second->hasReceipt();
}

bool InappPurchaseHandler::CheckIfProductIsAvailableForSubscriptionManager(const std::string& receipt) {
  const ReceiptCheck::Outcome outcome = ReceiptCheck::Check(receipt);
  if (!outcome.message.empty()) Log::Info(outcome.message);
  return outcome.available;
}

// Does nothing without the analytics handler. A price that cannot be parsed is reported as a
// default Decimal, so the purchase itself is still tracked.
void InappPurchaseHandler::TrackPurchase(const purchasing::Product& product) const {
  if (!AnalyticsHandler_Vantor::Instance) return;
  PurchasedProduct purchased;
  purchased.id = product.definition.id;
  // The cast relies on both enumerations numbering their kinds alike; reordering one would report
  // purchases under the wrong kind.
  purchased.type = static_cast<PurchasedProduct::Type>(product.definition.type);
  purchased.localizedPrice = Decimal::Parse(product.metadata.localizedPrice).value_or(Decimal());
  purchased.isoCurrencyCode = product.metadata.isoCurrencyCode;
  purchased.receipt = product.receipt;
  purchased.signature = Base64Key;
  AnalyticsHandler_Vantor::Instance->TrackPurchase(purchased);
}

// Products other than subscriptions are granted and tracked at once, while a subscription first
// has to pass the receipt check and be active. A readable but inactive one clears the record's
// subscription state instead. Complete tells the store that the transaction is finished, so
// granting has to happen before the return.
purchasing::PurchaseProcessingResult InappPurchaseHandler::ProcessPurchase(const purchasing::PurchaseEventArgs& args) {
  if (!args.purchasedProduct) return purchasing::PurchaseProcessingResult::Complete;
  const purchasing::Product& product = *args.purchasedProduct;
  if (product.definition.type != ProductType::Subscription) {
    if (PluginManager::Instance) PluginManager::Instance->OnProductPurchased(product);
    TrackPurchase(product);
  } else if (product.hasReceipt() && CheckIfProductIsAvailableForSubscriptionManager(product.receipt)) {
    // A new purchase's information replaces what an earlier (expired) receipt left, or the
    // record would be given the old expiry.
    subscriptions.erase(product.definition.id);
    if (IsActive(SubscriptionInfoOf(product))) {
      if (PluginManager::Instance) PluginManager::Instance->OnProductPurchased(product);
      TrackPurchase(product);
    } else if (GameData* record = Record()) {
      record->IsSubscription50Purchased = false;
    }
  }
  return purchasing::PurchaseProcessingResult::Complete;
}

void InappPurchaseHandler::OnPurchaseFailed(std::shared_ptr<purchasing::Product> product,
                                            purchasing::PurchaseFailureReason failureReason) {
  Log::Info("purchase of " + (product ? product->definition.id : std::string("?")) +
            " failed: " + purchasing::ToString(failureReason));
  // Only a duplicate transaction is shown to the player; other failures, including a purchase the
  // player backed out of, are just logged.
  if (failureReason == purchasing::PurchaseFailureReason::DuplicateTransaction && PluginManager::Instance) {
    PluginManager::Instance->ShowToast(LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kAlreadyPurchased));
  }
}

// Needs a hub that reports a connection and a controller from a successful start; otherwise the
// player sees the no-internet toast, or nothing if there is no hub. Nothing is granted here.
void InappPurchaseHandler::PurchaseProduct(const std::string& productID) {
  if (!PluginManager::Instance || !PluginManager::Instance->isInternetAvailable || !m_StoreController) {
    if (PluginManager::Instance)
      PluginManager::Instance->ShowToast(std::string(LocalizationKeys::kInternetNotAvailable));
    return;
  }
  std::shared_ptr<purchasing::Product> product = m_StoreController->WithID(productID);
  if (product && product->availableToPurchase) {
    m_StoreController->InitiatePurchase(product);
  } else {
    Log::Info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
  }
}

// Reads the stored information without asking the service again. An empty result means that no
// information was stored for this identifier.
std::optional<engine::DateTime> InappPurchaseHandler::GetSubscriptionPurchasedDate(const std::string& id) const {
  auto it = subscriptions.find(id);
  if (it == subscriptions.end()) return std::nullopt;
  return it->second.getPurchaseDate();
}

std::optional<engine::DateTime> InappPurchaseHandler::GetSubscriptionExpireDate(const std::string& id) const {
  auto it = subscriptions.find(id);
  if (it == subscriptions.end()) return std::nullopt;
  return it->second.getExpireDate();
}

// An unknown identifier gives false, so false alone does not prove that a running subscription
// exists.
bool InappPurchaseHandler::IsSubscriptionCancelled(const std::string& id) const {
  auto it = subscriptions.find(id);
  return it != subscriptions.end() && it->second.isCancelled() == Result::True;
}

bool InappPurchaseHandler::IsSubscriptionAutoRenewing(const std::string& id) const {
  auto it = subscriptions.find(id);
  return it != subscriptions.end() && it->second.isAutoRenewing() == Result::True;
}
