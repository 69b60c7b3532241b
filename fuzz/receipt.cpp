// Store receipts: the receipt check and the subscription information answer any text without
// failing, a receipt the store's reader understands reads back the same after being written
// again, and the information never calls a subscription both running and ended.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/store/GooglePlayReceipt.h"
#include "platform/store/StoreTypes.h"
#include "store/ReceiptCheck.h"

using purchasing::GooglePlayReceipt;
using purchasing::Result;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ReceiptCheck::Outcome outcome = ReceiptCheck::Check(text);
  const engine::DateTime now = *engine::DateTime::FromParts(2026, 3, 20, 12);
  const purchasing::SubscriptionInfo info = purchasing::SubscriptionInfo::FromReceipt(text, "", now);
  if (info.isExpired() == Result::True && info.isSubscribed() == Result::True) std::abort();
  if (info.isExpired() == Result::False && !(info.getExpireDate() > now)) std::abort();
  if (auto purchase = GooglePlayReceipt::Read(text)) {
    auto again = GooglePlayReceipt::Read(GooglePlayReceipt::Build(*purchase));
    if (!again || again->productId != purchase->productId || again->purchaseTime != purchase->purchaseTime ||
        again->autoRenewing != purchase->autoRenewing || again->legacyPayload != purchase->legacyPayload ||
        again->subscriptionPeriod != purchase->subscriptionPeriod ||
        again->freeTrialPeriod != purchase->freeTrialPeriod) {
      std::abort();
    }
    if (!purchase->legacyPayload && (again->isFreeTrial != purchase->isFreeTrial || !outcome.available)) std::abort();
  }
  return 0;
}
