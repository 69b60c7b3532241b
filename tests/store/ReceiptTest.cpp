// The receipt check and the subscription information a receipt gives: outside input that
// answers, never fails.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/store/GooglePlayReceipt.h"
#include "platform/store/StoreTypes.h"
#include "store/ReceiptCheck.h"

using nlohmann::json;
using purchasing::GooglePlayPurchase;
using purchasing::GooglePlayReceipt;
using purchasing::Result;
using purchasing::SubscriptionInfo;

namespace {

// Dereferences the result without a check, so the parts must form a real date and hour.
engine::DateTime At(int y, int mo, int d, int h = 0) { return *engine::DateTime::FromParts(y, mo, d, h); }

// A Google Play receipt whose developer payload is `developer` (as text), with the payload's
// purchase data and the receipt itself given by the same nesting the store uses.
std::string Google(const json& developer) {
  // Each level is dumped to text before it goes into the next: the developer payload inside the
  // purchase data, that inside the Payload, and that inside the receipt. A reader has to parse
  // once per level. Google(7) therefore carries the text "7", which is valid JSON but no object.
  json data = {{"orderId", "GPA.1"}, {"purchaseTime", 0}, {"developerPayload", developer.dump()}};
  return json{{"Store", "GooglePlay"}, {"Payload", json{{"json", data.dump()}, {"signature", "s"}}.dump()}}.dump();
}

TEST(ReceiptCheckTest, AnswersEveryShapeOfReceiptWithoutFailing) {
  // Both keys have to be present, though their values may be false: the case with is_free_trial
  // alone is refused as an old service's.
  const json trialKeys = {{"is_free_trial", false}, {"has_introductory_price_trial", false}};
  struct Case {
    const char* name;
    std::string receipt;
    bool available;
    const char* logged;  // part of the line logged, or "" for none
  };
  // The cases go down the nesting level by level: the receipt's text, its Store and Payload, the
  // purchase data, the developer payload. A store that is not supported and a null Payload are
  // refused without a message. Purchase data that cannot be parsed gives the same message as data
  // lacking the developer payload.
  const Case cases[] = {
      {"a Google Play purchase of today's service", Google(trialKeys), true, ""},
      {"Apple", R"({"Store":"AppleAppStore","Payload":"x"})", true, ""},
      {"Amazon", R"({"Store":"AmazonApps","Payload":"x"})", true, ""},
      {"Mac", R"({"Store":"MacAppStore","Payload":"x"})", true, ""},
      {"another store", R"({"Store":"fake","Payload":"x"})", false, ""},
      {"no Store", R"({"Payload":"x"})", false, "does not contain enough information"},
      {"no Payload", R"({"Store":"GooglePlay"})", false, "does not contain enough information"},
      {"a null Payload", R"({"Store":"GooglePlay","Payload":null})", false, ""},
      {"a payload that is not JSON", R"({"Store":"GooglePlay","Payload":"{{"})", false, "not readable"},
      {"a payload without json", R"({"Store":"GooglePlay","Payload":"{\"signature\":\"s\"}"})", false,
       "the 'json' field is missing"},
      {"purchase data that is not JSON", R"({"Store":"GooglePlay","Payload":"{\"json\":\"[1\"}"})", false,
       "the 'developerPayload' field is missing"},
      {"purchase data without a developer payload", R"({"Store":"GooglePlay","Payload":"{\"json\":\"{}\"}"})", false,
       "the 'developerPayload' field is missing"},
      {"an old service's developer payload", Google({{"is_free_trial", false}}), false, "1.19 or later"},
      {"a developer payload that is a number", Google(7), false, "1.19 or later"},
      {"a receipt that is an array", "[1,2]", false, "not readable"},
      {"a receipt that is not JSON", "\xff\xfe garbage", false, "not readable"},
      {"an empty receipt", "", false, "not readable"},
      {"a Store that is a number", R"({"Store":3,"Payload":"x"})", false, "not readable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = ReceiptCheck::Check(c.receipt);
    EXPECT_EQ(outcome.available, c.available);
    // An empty expectation demands an empty message; anything else needs to be found somewhere
    // within it.
    if (*c.logged) {
      EXPECT_NE(outcome.message.find(c.logged), std::string::npos) << outcome.message;
    } else {
      EXPECT_EQ(outcome.message, "");
    }
  }
}

TEST(ReceiptCheckTest, TheStoresOwnReceiptsPassUnlessRecordedByAnOldService) {
  GooglePlayPurchase p;
  p.productId = "deadlane.vip.weekly";
  p.purchaseTime = At(2026, 3, 1);
  p.subscriptionPeriod = "P1W";
  EXPECT_TRUE(ReceiptCheck::Check(GooglePlayReceipt::Build(p)).available);
  // The one change to a purchase that has just passed, so the refusal comes from this flag alone.
  p.legacyPayload = true;
  EXPECT_FALSE(ReceiptCheck::Check(GooglePlayReceipt::Build(p)).available);
}

TEST(SubscriptionInfoTest, ReceiptsGiveTheStateAndTheEndOfThePaidPeriodAtAMoment) {
  const engine::DateTime now = At(2026, 3, 20, 12);
  struct Case {
    const char* name;
    engine::DateTime purchased;
    std::string period;
    bool renewing;
    bool trial;
    std::string trialPeriod;
    Result subscribed, expired, cancelled, freeTrial;
    std::optional<engine::DateTime> expiry;  // nothing: the store cannot tell
    bool active;
  };
  // Against 20 March 12:00: weekly from 4 March ends on the 11th, 18th and then the 25th, the
  // first end still ahead. Monthly from 31 January counts from the purchase day, giving 28
  // February and then 31 March, not the 28th. A three-day trial from 10 March ends on the 13th;
  // paid weeks follow to the 20th at midnight, already past, and the 27th. Without renewal a
  // single period counts, so 1 March ends on the 8th.
  const Case cases[] = {
      {"weekly, renewed twice", At(2026, 3, 4, 9), "P1W", true, false, "", Result::True, Result::False, Result::False,
       Result::False, At(2026, 3, 25, 9), true},
      {"monthly from the 31st ends on the last day of the shorter month", At(2026, 1, 31, 8), "P1M", true, false, "",
       Result::True, Result::False, Result::False, Result::False, At(2026, 3, 31, 8), true},
      {"cancelled within its paid period", At(2026, 3, 18), "P1W", false, false, "", Result::True, Result::False,
       Result::True, Result::False, At(2026, 3, 25), false},
      {"cancelled and ended", At(2026, 3, 1), "P1W", false, false, "", Result::False, Result::True, Result::True,
       Result::False, At(2026, 3, 8), false},
      {"in its free trial", At(2026, 3, 19), "P1W", true, true, "P3D", Result::True, Result::False, Result::False,
       Result::True, At(2026, 3, 22), true},
      {"paid after the trial", At(2026, 3, 10), "P1W", true, true, "P3D", Result::True, Result::False, Result::False,
       Result::False, At(2026, 3, 27), true},
      {"a period the store does not know", At(2026, 3, 10), "P1Q", true, false, "", Result::Unsupported,
       Result::Unsupported, Result::False, Result::False, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GooglePlayPurchase p;
    p.productId = "sub";
    p.purchaseTime = c.purchased;
    p.subscriptionPeriod = c.period;
    p.autoRenewing = c.renewing;
    p.isFreeTrial = c.trial;
    p.freeTrialPeriod = c.trialPeriod;
    // The moment is passed in, so the answers do not depend on the day the test runs.
    SubscriptionInfo info = SubscriptionInfo::FromReceipt(GooglePlayReceipt::Build(p), "", now);
    EXPECT_EQ(info.isSubscribed(), c.subscribed);
    EXPECT_EQ(info.isExpired(), c.expired);
    EXPECT_EQ(info.isCancelled(), c.cancelled);
    EXPECT_EQ(info.isFreeTrial(), c.freeTrial);
    // Renewal and the purchase date are read from the receipt as they stand, and so are known even
    // where the period is not.
    EXPECT_EQ(info.isAutoRenewing(), c.renewing ? Result::True : Result::False);
    EXPECT_EQ(info.getPurchaseDate(), c.purchased);
    // With an unknown period there is no end to compare, and the Unsupported answers above are the
    // whole check.
    if (c.expiry) {
      EXPECT_EQ(info.getExpireDate().ToString(), c.expiry->ToString());
    }
  }
}

TEST(SubscriptionInfoTest, AReceiptItCannotReadAnswersUnsupportedEverywhere) {
  // Some of these are not JSON at all, others are valid JSON without the fields needed; both kinds
  // have to end in the same answer and not in an exception.
  for (const std::string receipt : {"", "{}", R"({"Store":"GooglePlay","Payload":"{}"})", "[", "null"}) {
    SCOPED_TRACE(receipt);
    SubscriptionInfo info = SubscriptionInfo::FromReceipt(receipt, "", At(2026, 1, 1));
    EXPECT_EQ(info.isSubscribed(), Result::Unsupported);
    EXPECT_EQ(info.isExpired(), Result::Unsupported);
    EXPECT_EQ(info.isCancelled(), Result::Unsupported);
    EXPECT_EQ(info.isFreeTrial(), Result::Unsupported);
  }
}

TEST(SubscriptionInfoTest, PeriodsAddCalendarUnits) {
  const engine::DateTime from = At(2024, 1, 31, 6);
  struct Case {
    const char* period;
    long long times;
    std::optional<engine::DateTime> result;
  };
  // Months are multiplied before they are added: two of P1M from 31 January give 31 March, where
  // adding one at a time would stop at 29 February and give 29 March. P1Y2M is 14 months, so 31
  // March 2025. Zero times returns the start. Refused are a missing P, number or unit, an unknown
  // unit, a period of zero and a year out of range, here 12023.
  const Case cases[] = {
      {"P1D", 1, At(2024, 2, 1, 6)},  {"P1W", 2, At(2024, 2, 14, 6)}, {"P1M", 1, At(2024, 2, 29, 6)},
      {"P1M", 2, At(2024, 3, 31, 6)}, {"P1Y", 1, At(2025, 1, 31, 6)}, {"P1Y2M", 1, At(2025, 3, 31, 6)},
      {"P3D", 0, At(2024, 1, 31, 6)}, {"P", 1, std::nullopt},         {"1W", 1, std::nullopt},
      {"P1X", 1, std::nullopt},       {"P0D", 1, std::nullopt},       {"P9999Y", 1, std::nullopt},
      {"PW", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.period) + " x" + std::to_string(c.times));
    auto got = GooglePlayReceipt::AddPeriod(from, c.period, c.times);
    // Has to be an ASSERT: if a date came back where none was expected, the comparison below would
    // dereference an empty result.
    ASSERT_EQ(got.has_value(), c.result.has_value());
    if (got) {
      EXPECT_EQ(got->ToString(), c.result->ToString());
    }
  }
}

}  // namespace
