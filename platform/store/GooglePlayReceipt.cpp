/*
 * Converts a purchase to and from receipt text, and does the date arithmetic that subscriptions
 * need. The receipt is JSON nested as text: Build serialises from the inside out, and Read parses
 * one layer at a time from the outside in, through the same keys. Missing or mistyped texts and
 * flags read as empty or false, while a broken outer layer or purchase time makes Read return
 * nothing. Times are held in ticks, 10,000 to a millisecond.
 */
#include "platform/store/GooglePlayReceipt.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <limits>

namespace purchasing {
namespace {

using Json = nlohmann::json;

constexpr long long kUnixEpochTicks = 621'355'968'000'000'000LL;
constexpr long long kMaxTicks = 3'155'378'975'999'999'999LL;

// Parses without exceptions: malformed text gives a discarded value. Valid JSON that is not an
// object is refused too, so callers can look up keys at once. Empty text fails as well, which is
// how a missing nested layer is noticed.
std::optional<Json> ParseObject(const std::string& text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

std::string Text(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON boolean counts; the text "true" or the number 1 reads as false.
bool Flag(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// The division drops anything below a millisecond: 15,000 ticks after the epoch become 1 ms, which
// converts back to 10,000 ticks.
long long GooglePlayReceipt::ToUnixMillis(engine::DateTime time) { return (time.ticks - kUnixEpochTicks) / 10'000; }

std::optional<engine::DateTime> GooglePlayReceipt::FromUnixMillis(long long millis) {
  const long long limit = (kMaxTicks - kUnixEpochTicks) / 10'000;
  // Checked before the multiplication below, so that it can't overflow and the result stays
  // between zero and kMaxTicks.
  if (millis < -kUnixEpochTicks / 10'000 || millis > limit) return std::nullopt;
  return engine::DateTime{kUnixEpochTicks + millis * 10'000};
}

std::string GooglePlayReceipt::Build(const GooglePlayPurchase& p) {
  Json developer = Json::object();
  developer["developerPayload"] = "";
  // Leaving both keys out is what makes Read report the purchase as legacy again; the two trial
  // flags are then not stored.
  if (!p.legacyPayload) {
    developer["is_free_trial"] = p.isFreeTrial;
    developer["has_introductory_price_trial"] = p.hasIntroductoryPriceTrial;
  }
  developer["is_updated"] = false;
  Json data = Json::object();
  data["orderId"] = p.orderId;
  data["packageName"] = p.packageName;
  data["productId"] = p.productId;
  data["purchaseTime"] = ToUnixMillis(p.purchaseTime);
  data["purchaseState"] = 0;
  data["purchaseToken"] = p.purchaseToken;
  data["autoRenewing"] = p.autoRenewing;
  // Stored as text, not as a nested object: Read fetches it as a string, and an object here would
  // read as missing.
  data["developerPayload"] = developer.dump();
  Json sku = Json::object();
  sku["productId"] = p.productId;
  if (!p.subscriptionPeriod.empty()) sku["subscriptionPeriod"] = p.subscriptionPeriod;
  if (!p.freeTrialPeriod.empty()) sku["freeTrialPeriod"] = p.freeTrialPeriod;
  Json payload = Json::object();
  payload["json"] = data.dump();
  payload["signature"] = p.signature;
  payload["skuDetails"] = sku.dump();
  Json receipt = Json::object();
  receipt["Store"] = "GooglePlay";
  receipt["TransactionID"] = p.orderId;
  receipt["Payload"] = payload.dump();
  return receipt.dump();
}

std::optional<GooglePlayPurchase> GooglePlayReceipt::Read(const std::string& text) {
  auto receipt = ParseObject(text);
  if (!receipt || Text(*receipt, "Store") != "GooglePlay") return std::nullopt;
  auto payload = ParseObject(Text(*receipt, "Payload"));
  if (!payload) return std::nullopt;
  auto data = ParseObject(Text(*payload, "json"));
  if (!data) return std::nullopt;
  GooglePlayPurchase p;
  p.orderId = Text(*data, "orderId");
  p.packageName = Text(*data, "packageName");
  p.productId = Text(*data, "productId");
  p.purchaseToken = Text(*data, "purchaseToken");
  p.autoRenewing = Flag(*data, "autoRenewing");
  p.signature = Text(*payload, "signature");
  auto time = data->find("purchaseTime");
  // Unlike the other purchase fields, a missing, non-integer or out-of-range time rejects the
  // whole receipt.
  if (time == data->end() || !time->is_number_integer()) return std::nullopt;
  auto when = FromUnixMillis(time->get<long long>());
  if (!when) return std::nullopt;
  p.purchaseTime = *when;
  if (auto developer = ParseObject(Text(*data, "developerPayload"))) {
    // One missing key is enough to count as legacy, yet a flag that is present is still read.
    p.legacyPayload = !developer->contains("is_free_trial") || !developer->contains("has_introductory_price_trial");
    p.isFreeTrial = Flag(*developer, "is_free_trial");
    p.hasIntroductoryPriceTrial = Flag(*developer, "has_introductory_price_trial");
  } else {
    p.legacyPayload = true;
  }
  // Unreadable store details don't reject the receipt; both periods just stay empty.
  if (auto sku = ParseObject(Text(*payload, "skuDetails"))) {
    p.subscriptionPeriod = Text(*sku, "subscriptionPeriod");
    p.freeTrialPeriod = Text(*sku, "freeTrialPeriod");
  }
  return p;
}

// Adds the years and months on the calendar first, then the days, and keeps the time of day.
// Multiplying by times differs from adding one period repeatedly: 31 January plus two times "P1M"
// is 31 March, whereas going through the end of February would lose the 31st. Zero times gives
// back the starting moment.
std::optional<engine::DateTime> GooglePlayReceipt::AddPeriod(engine::DateTime from, const std::string& period,
                                                             long long times) {
  if (period.size() < 3 || period[0] != 'P' || times < 0 || times > 1'000'000) return std::nullopt;
  long long years = 0, months = 0, days = 0;
  std::size_t i = 1;
  while (i < period.size()) {
    long long n = 0;
    std::size_t digits = 0;
    // Takes at most five digits; a sixth is then read as the unit and refused, which keeps each
    // number below 100,000.
    while (i < period.size() && std::isdigit(static_cast<unsigned char>(period[i])) && digits < 5) {
      n = n * 10 + (period[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || i >= period.size()) return std::nullopt;
    // Amounts add up over the whole text, so "P1Y2M" counts as 14 months and "P1W2D" as 9 days.
    switch (period[i++]) {
      case 'Y': years += n; break;
      case 'M': months += n; break;
      case 'W': days += 7 * n; break;
      case 'D': days += n; break;
      default: return std::nullopt;
    }
  }
  // A period of no length, such as "P0D", is refused; FromReceipt steps from period to period and
  // needs each one to end later.
  if (years == 0 && months == 0 && days == 0) return std::nullopt;
  // Months are counted from zero so that division splits them again: January 2023 plus one month
  // is 2023 * 12 + 0 + 1 = 24277, which gives year 2023 and remainder 1, February.
  const long long total = from.Year() * 12LL + (from.Month() - 1) + (years * 12 + months) * times;
  if (total / 12 > 9999) return std::nullopt;
  const int year = static_cast<int>(total / 12);
  const int month = static_cast<int>(total % 12) + 1;
  // The same day of the month, or the month's last day when it is shorter.
  int day = from.Day();
  // Every month has 28 days, so a failure at 28 or below means the year or month itself is out of
  // range.
  std::optional<engine::DateTime> date;
  while (!(date = engine::DateTime::FromParts(year, month, day)) && day > 28) --day;
  if (!date) return std::nullopt;
  const long long timeOfDay = from.ticks % engine::DateTime::kTicksPerDay;
  const long long dayCount = days * times;
  // Compared in whole days before multiplying, so the sum below can neither overflow nor pass
  // kMaxTicks.
  if (dayCount > (kMaxTicks - date->ticks - timeOfDay) / engine::DateTime::kTicksPerDay) return std::nullopt;
  return engine::DateTime{date->ticks + timeOfDay + dayCount * engine::DateTime::kTicksPerDay};
}

}  // namespace purchasing
