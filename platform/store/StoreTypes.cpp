/*
 * Names the failure reasons, collects the product catalogue and works out the state of a
 * subscription from its receipt. FromReceipt reads the purchase through GooglePlayReceipt, finds
 * the end of the trial or paid period that matters at the given moment, and derives the answers
 * from it. It fills the result step by step, so an early return leaves the later answers
 * Unsupported.
 */
#include "platform/store/StoreTypes.h"

#include <algorithm>

#include "platform/store/GooglePlayReceipt.h"

namespace purchasing {

std::string ToString(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  // A value outside the enumeration is written as its number.
  return std::to_string(static_cast<int>(reason));
}

std::string ToString(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return std::to_string(static_cast<int>(reason));
}

ConfigurationBuilder& ConfigurationBuilder::AddProduct(const std::string& id, ProductType type,
                                                       const std::map<std::string, std::string>& storeIds) {
  // A product registered twice keeps its first definition.
  if (std::any_of(products_.begin(), products_.end(), [&](const ProductDefinition& d) { return d.id == id; })) {
    return *this;
  }
  auto it = storeIds.find(store_);
  // Only the identifier for the configured store is kept; without one the product's own identifier
  // is used.
  products_.push_back({id, it != storeIds.end() ? it->second : id, type});
  return *this;
}

SubscriptionInfo SubscriptionInfo::FromReceipt(const std::string& receipt, const std::string& /*introJson*/,
                                               engine::DateTime now) {
  SubscriptionInfo info;
  auto purchase = GooglePlayReceipt::Read(receipt);
  if (!purchase) return info;
  info.productId = purchase->productId;
  info.purchaseDate = purchase->purchaseTime;
  info.autoRenewing = purchase->autoRenewing ? Result::True : Result::False;
  // A subscription that does not renew was cancelled by the player.
  info.cancelled = purchase->autoRenewing ? Result::False : Result::True;
  engine::DateTime paidFrom = purchase->purchaseTime;
  std::optional<engine::DateTime> trialEnd;
  if (purchase->isFreeTrial && !purchase->freeTrialPeriod.empty()) {
    trialEnd = GooglePlayReceipt::AddPeriod(purchase->purchaseTime, purchase->freeTrialPeriod);
  }
  // Tells whether the trial is running now, not whether the purchase had one; at the exact end it
  // is already False.
  info.freeTrial = trialEnd && now < *trialEnd ? Result::True : Result::False;
  // Paid periods count from the end of the trial: bought on 1 March with "P3D" and "P1M", the
  // trial ends on 4 March and the first paid period on 4 April.
  if (trialEnd) paidFrom = *trialEnd;
  const std::string& period = purchase->subscriptionPeriod;
  auto end = info.freeTrial == Result::True ? trialEnd : GooglePlayReceipt::AddPeriod(paidFrom, period);
  if (!end) {
    // No period the store understands: it cannot tell whether the subscription still runs.
    return info;
  }
  // A subscription that does not renew keeps the end of its first period. An end equal to now
  // moves on, because that moment already counts as expired below.
  if (purchase->autoRenewing && *end <= now) {
    // The end of the renewal period that holds `now`: estimate the number of periods from the
    // first one's length, then step to the exact one.
    const double first = end->SecondsSince(paidFrom);
    long long times = first > 0 ? static_cast<long long>(now.SecondsSince(paidFrom) / first) - 1 : 1;
    // AddPeriod refuses counts above 1,000,000, and a count below one would not reach past
    // paidFrom.
    times = std::clamp(times, 1LL, 1'000'000LL);
    std::optional<engine::DateTime> next;
    while ((next = GooglePlayReceipt::AddPeriod(paidFrom, period, times)) && *next <= now) ++times;
    // When a step can't be computed, the period before it is used; if that fails too, the expiry
    // answers stay Unsupported.
    end = next ? next : GooglePlayReceipt::AddPeriod(paidFrom, period, times - 1);
    if (!end) return info;
  }
  info.expireDate = *end;
  info.expired = now >= *end ? Result::True : Result::False;
  // Depends on the end date alone, so a cancelled subscription still counts as subscribed until it
  // expires.
  info.subscribed = info.expired == Result::True ? Result::False : Result::True;
  return info;
}

}  // namespace purchasing
