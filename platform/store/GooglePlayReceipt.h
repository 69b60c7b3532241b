#pragma once
// The Google Play receipt the purchasing service hands over, in its unified form:
// {"Store":"GooglePlay","TransactionID":…,"Payload":…}, the payload holding the purchase data
// ("json"), its "signature" and the product's store details ("skuDetails"), each as JSON
// text; the purchase data's "developerPayload" is the service's own JSON text with
// "is_free_trial" and "has_introductory_price_trial".

#include <optional>
#include <string>

#include "engine/DateTime.h"

namespace purchasing {

struct GooglePlayPurchase {
  std::string orderId;
  std::string packageName;
  std::string productId;
  std::string purchaseToken;
  engine::DateTime purchaseTime;  // UTC
  bool autoRenewing = false;
  bool isFreeTrial = false;
  bool hasIntroductoryPriceTrial = false;
  // A developer payload without the trial keys, as purchases recorded by older versions of the
  // service have.
  bool legacyPayload = false;
  std::string subscriptionPeriod;  // ISO 8601 ("P1W"); empty for other products
  std::string freeTrialPeriod;     // ISO 8601 ("P3D"); empty without a trial
  std::string signature;
};

class GooglePlayReceipt {
 public:
  static std::string Build(const GooglePlayPurchase& purchase);
  // The purchase a receipt describes, or nothing when it is not a Google Play receipt of this
  // form (any field it lacks keeps its default).
  static std::optional<GooglePlayPurchase> Read(const std::string& receipt);
  // `from` plus an ISO 8601 period of whole days, weeks, months or years ("P1W", "P1M",
  // "P1Y", "P3D", "P1Y2M"); nothing for another text or a result beyond year 9999.
  static std::optional<engine::DateTime> AddPeriod(engine::DateTime from, const std::string& period,
                                                   long long times = 1);
  // Milliseconds since 1970-01-01 UTC, as the purchase data counts time.
  static long long ToUnixMillis(engine::DateTime time);
  static std::optional<engine::DateTime> FromUnixMillis(long long millis);
};

}  // namespace purchasing
