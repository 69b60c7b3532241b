#pragma once
// The player's entitlement record: flags, subscription state and the mini more-games set,
// with its compact JSON form. Stored in GameData.dat by GameDataNrbfWriter.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DateTime.h"

class GameData {
 public:
  // A point in time kept inside a text field of the record: 100-nanosecond ticks since
  // 1601-01-01 00:00 UTC (the Windows file-time scale), written as {"value":N}.
  class JsonDateTime {
   public:
    // What a date-time's clock reading means; the engine's DateTime carries no zone.
    enum class Kind { Unspecified, Utc, Local };

    // Ticks from 0001-01-01 to 1601-01-01, and the last tick of 9999-12-31.
    static constexpr std::int64_t kFileTimeEpoch = 504'911'232'000'000'000;
    static constexpr std::int64_t kMaxDateTimeTicks = 3'155'378'975'999'999'999;

    std::int64_t value = 0;

    // Unspecified and UTC readings are taken as UTC; a local one is first turned into UTC
    // with the device's time zone rules for that date.
    static JsonDateTime FromDateTime(engine::DateTime time, Kind kind = Kind::Unspecified);
    // The UTC date-time, or nothing when the value lies outside years 1 to 9999.
    std::optional<engine::DateTime> ToDateTime() const;

    std::string ToJson() const;
    // Reads {"value":N}; a missing "value" leaves 0. Anything that is not a JSON object,
    // or a "value" that is not a 64-bit integer, gives nothing.
    static std::optional<JsonDateTime> FromJson(std::string_view text);

    bool operator==(const JsonDateTime&) const = default;
  };

  // Bounds that no real record comes near (a few dozen product ids and game names, dates of a
  // few dozen letters). The save file's writer refuses a record beyond them and its reader
  // rejects a file that states one, so no file makes the reader hold more than such a record.
  static constexpr std::size_t kMaxTextLength = std::size_t{16} << 20;  // bytes of one text
  static constexpr std::size_t kMaxListLength = std::size_t{1} << 20;   // entries of one list
  static constexpr std::size_t kMaxTextBytes = std::size_t{256} << 20;  // bytes of all its texts
  // The largest save file a record within those bounds takes: its texts, at most 16 bytes of
  // framing for each of them, and room for the layouts and names around them.
  static constexpr std::size_t kMaxFileBytes = kMaxTextBytes + 16 * (8 + 2 * kMaxListLength) + (std::size_t{1} << 20);

  bool NoadsPurchased = false;
  bool isPromoCodeApplied = false;
  bool isRated = false;
  bool IsSubscription50Purchased = false;
  std::optional<std::string> SubScriptionExpiryDate;
  std::optional<std::string> GoldSubScriptionExpiryDate;
  std::optional<std::string> DiamondSubScriptionExpiryDate;
  std::optional<std::string> PlatinumSubScriptionExpiryDate;
  std::optional<std::string> lastBenfitGivenDate;
  std::optional<std::string> GoldlastBenfitGivenDate;
  std::optional<std::string> DiamondlastBenfitGivenDate;
  std::optional<std::string> PlatinumlastBenfitGivenDate;
  std::int32_t SubscriptionType = 0;

 private:
  // Only the binary file carries it; the JSON form leaves it out.
  std::optional<std::vector<std::string>> PurchasedNonConsumableProducts;

 public:
  std::optional<std::vector<std::string>> miniMoregames;
  std::int32_t miniMoregamesVersion = 0;

  const std::optional<std::vector<std::string>>& GetPurchasedNonConsumableProducts() const {
    return PurchasedNonConsumableProducts;
  }

  // Compact, keys in declared order, absent text as "", absent list as []. With `asciiOnly`
  // every letter beyond ASCII is written as a \u escape (the same JSON, in ASCII bytes).
  std::string ToJson(bool asciiOnly = false) const;
  // Sets the members whose keys are present with a value of the member's type; other keys,
  // null values and values of another type leave the new-record value. Gives nothing when the
  // text is not a JSON object.
  static std::optional<GameData> FromJson(std::string_view text);

  bool operator==(const GameData&) const = default;

 private:
  // The description of the members names the private one too.
  friend struct GameDataMembers;
};
