/*
 * Decides whether a receipt can be evaluated by unwrapping JSON texts nested inside each other and
 * stopping at the first layer that falls short. Only Google Play receipts are opened beyond the
 * outer layer. Nothing here verifies a signature; the answer concerns the receipt's form alone.
 */
#include "store/ReceiptCheck.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

using Json = nlohmann::json;

constexpr const char* kNotEnough = "The product receipt does not contain enough information";
constexpr const char* kNoJson = "The product receipt does not contain enough information, the 'json' field is missing";
constexpr const char* kNoDeveloperPayload =
    "The product receipt does not contain enough information, the 'developerPayload' field is missing";
constexpr const char* kOldService =
    "The product receipt does not contain enough information, the product is not purchased using 1.19 or later";
// Nested texts that are not JSON objects where one is expected.
constexpr const char* kNotJson = "The product receipt is not readable";

// The false argument makes the parser return a discarded value instead of throwing. Valid JSON
// that is not an object, such as [1], is refused too, so callers can look up keys directly.
std::optional<Json> Object(std::string_view text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// The text held under `key`; nothing when the key is absent or holds another type.
std::optional<std::string> TextAt(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

ReceiptCheck::Outcome ReceiptCheck::Check(std::string_view receipt) {
  auto root = Object(receipt);
  if (!root) return {false, kNotJson};
  if (!root->contains("Store") || !root->contains("Payload")) return {false, kNotEnough};
  auto store = TextAt(*root, "Store");
  auto payload = TextAt(*root, "Payload");
  // A payload of any non-text type ends here as well, with no message to log.
  if (!payload) return {false, ""};  // a null payload: nothing to evaluate
  if (!store) return {false, kNotJson};
  if (*store == "GooglePlay") {
    auto google = Object(*payload);
    if (!google) return {false, kNotJson};
    if (!google->contains("json")) return {false, kNoJson};
    auto dataText = TextAt(*google, "json");
    std::optional<Json> data = dataText ? Object(*dataText) : std::nullopt;
    if (!data || !data->contains("developerPayload")) return {false, kNoDeveloperPayload};
    auto developerText = TextAt(*data, "developerPayload");
    std::optional<Json> developer = developerText ? Object(*developerText) : std::nullopt;
    // Only the presence of the two keys counts, not their values:
    // {"is_free_trial":false,"has_introductory_price_trial":false} passes, while leaving one out
    // fails.
    if (!developer || !developer->contains("is_free_trial") || !developer->contains("has_introductory_price_trial")) {
      return {false, kOldService};
    }
    return {true, ""};
  }
  // For these stores the name and a text payload are enough; any other name fails without a
  // message.
  if (*store == "AppleAppStore" || *store == "AmazonApps" || *store == "MacAppStore") return {true, ""};
  return {false, ""};
}
