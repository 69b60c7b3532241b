#pragma once
// The player's entitlement record: flags, subscription state and the mini more-games set,
// with its compact JSON form. Stored in GameData.dat by GameDataNrbfWriter.

#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>
#include <string>
#include <string_view>
#include <vector>

class GameData {
public:
    // A point in time kept inside a text field of the record: 100-nanosecond ticks since
    // 1601-01-01 00:00 UTC (the Windows file-time scale), written as {"value":N}.
    class JsonDateTime {
    public:
        using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
        using UtcTime = std::chrono::sys_time<Ticks>;
        using LocalTime = std::chrono::local_time<Ticks>;

        // Ticks between 1601-01-01 and 1970-01-01.
        static constexpr std::int64_t kUnixEpoch = 116'444'736'000'000'000;

        std::int64_t value = 0;

        // A date-time with no zone attached counts as UTC.
        static JsonDateTime FromDateTime(UtcTime time);
        // A local date-time is turned into UTC with the device's time zone first.
        static JsonDateTime FromDateTime(LocalTime time);
        // Always UTC. Values beyond the range of UtcTime (about 29,000 years) saturate.
        UtcTime ToDateTime() const;

        std::string ToJson() const;
        // Reads {"value":N}; a missing "value" leaves 0. Anything that is not a JSON object,
        // or a "value" that is not a 64-bit integer, gives nothing.
        static std::optional<JsonDateTime> FromJson(std::string_view text);

        bool operator==(const JsonDateTime&) const = default;
    };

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

    // Compact, keys in declared order, absent text as "", absent list as [].
    std::string ToJson() const;
    // Sets the members whose keys are present with a value of the member's type; other keys,
    // null values and values of another type leave the new-record value. Gives nothing when the
    // text is not a JSON object.
    static std::optional<GameData> FromJson(std::string_view text);

    bool operator==(const GameData&) const = default;

private:
    friend class GameDataNrbfReader;
    friend class GameDataNrbfWriter;
};
