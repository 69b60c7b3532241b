/*
 * Checks two JSON forms against literal text and stored vector files: the whole GameData record,
 * and JsonDateTime, a single count of 100-nanosecond ticks from the start of 1601. Records go
 * through FromJson and ToJson, where reading keeps absent members absent and writing fills them
 * in. The date tests convert calendar times to counts and back, including at the ends of both
 * ranges. Local conversions depend on the process-wide TZ variable, which ScopedZone sets and puts
 * back.
 */
#include "data/GameData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

using JsonDateTime = GameData::JsonDateTime;

// Strips line ends from the tail only, so a final newline in a vector file does not count as a
// difference while any other stray byte still does.
std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The peer's input files say which members are present; reading them must give the JSON form
// the formatter's program printed for the file it made from them.
TEST(GameDataJson, ReadingSetsOnlyPresentKeysLikeThePeer) {
  // Counts the pairs really compared, because a folder without matching names would otherwise let
  // the loop pass without testing anything.
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(savetest::VectorsDir())) {
    const std::string name = entry.path().filename().string();
    const auto suffix = name.find(".input.json");
    if (suffix == std::string::npos) continue;
    SCOPED_TRACE(name);
    const auto data = GameData::FromJson(savetest::ReadText(entry.path()));
    ASSERT_TRUE(data);
    // The expected text sits beside the input under the same stem: "x.input.json" is compared with
    // "x.json".
    EXPECT_EQ(data->ToJson(), Trim(savetest::ReadText(savetest::VectorsDir() / (name.substr(0, suffix) + ".json"))));
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

// The comparison is on the whole string, so key order and spacing count too. Texts and lists that
// hold no value are written as "" and [], so absence does not survive a trip through JSON.
TEST(GameDataJson, NewRecordHasEmptyTextsAndListsInDeclaredOrder) {
  EXPECT_EQ(
      GameData().ToJson(),
      "{\"NoadsPurchased\":false,\"isPromoCodeApplied\":false,\"isRated\":false,"
      "\"IsSubscription50Purchased\":false,\"SubScriptionExpiryDate\":\"\",\"GoldSubScriptionExpiryDate\":\"\","
      "\"DiamondSubScriptionExpiryDate\":\"\",\"PlatinumSubScriptionExpiryDate\":\"\",\"lastBenfitGivenDate\":\"\","
      "\"GoldlastBenfitGivenDate\":\"\",\"DiamondlastBenfitGivenDate\":\"\",\"PlatinumlastBenfitGivenDate\":\"\","
      "\"SubscriptionType\":0,\"miniMoregames\":[],\"miniMoregamesVersion\":0}");
}

TEST(GameDataJson, TextsAreEscapedAndStrayBytesDoNotThrow) {
  GameData d;
  d.SubScriptionExpiryDate = "{\"value\":1}";
  d.GoldSubScriptionExpiryDate = "a\\b\nc\td\x01 \xC3\xA9";
  // 0xFF can never occur in UTF-8. Writing puts U+FFFD (EF BF BD) in its place, so this text
  // cannot come back equal, and only the Gold text is compared after reading.
  d.DiamondSubScriptionExpiryDate = "bad \xFF byte";
  const std::string json = d.ToJson();
  EXPECT_NE(json.find("\"SubScriptionExpiryDate\":\"{\\\"value\\\":1}\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"GoldSubScriptionExpiryDate\":\"a\\\\b\\nc\\td\\u0001 \xC3\xA9\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"DiamondSubScriptionExpiryDate\":\"bad \xEF\xBF\xBD byte\""), std::string::npos) << json;
  const auto back = GameData::FromJson(json);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GoldSubScriptionExpiryDate, d.GoldSubScriptionExpiryDate);
}

// A bad member costs only itself, not the record. 2147483648 is one above the int32 maximum, so
// SubscriptionType stays 0, while -2147483648 just fits.
TEST(GameDataJson, ValuesOfAnotherTypeNullsAndUnknownKeysLeaveNewRecordValues) {
  const auto d = GameData::FromJson(
      R"({"NoadsPurchased":"true","isRated":true,"SubscriptionType":2147483648,"miniMoregamesVersion":-2147483648,)"
      R"("SubScriptionExpiryDate":null,"lastBenfitGivenDate":7,"GoldlastBenfitGivenDate":"g",)"
      R"("miniMoregames":["a",1],"PurchasedNonConsumableProducts":["x"],"unknown":{"deep":[1,2]}})");
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->NoadsPurchased);
  EXPECT_TRUE(d->isRated);
  EXPECT_EQ(d->SubscriptionType, 0);
  EXPECT_EQ(d->miniMoregamesVersion, -2147483648);
  EXPECT_FALSE(d->SubScriptionExpiryDate);
  EXPECT_FALSE(d->lastBenfitGivenDate);
  EXPECT_EQ(d->GoldlastBenfitGivenDate, "g");
  // One element of the wrong type drops the whole list, whereas a null element, as below, becomes
  // an empty text.
  EXPECT_FALSE(d->miniMoregames);
  // This list is not taken from JSON even when the key is present and well formed.
  EXPECT_FALSE(d->GetPurchasedNonConsumableProducts());

  const auto nulls = GameData::FromJson(R"({"miniMoregames":["a",null]})");
  ASSERT_TRUE(nulls);
  EXPECT_EQ(nulls->miniMoregames, (std::vector<std::string>{"a", ""}));
}

// Reading is stricter than writing: a stray 0xFF byte refuses the whole text here. An object cut
// short or followed by a second one is refused too.
TEST(GameDataJson, TextsThatAreNotAnObjectGiveNothing) {
  for (const char* text :
       {"", " ", "null", "[]", "42", "\"GameData\"", "{\"isRated\":true", "{\"a\":\"\xFF\"}", "{} {}"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(GameData::FromJson(text));
  }
}

// The result of FromParts is dereferenced unchecked, so the parts must form a real date and time.
engine::DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *engine::DateTime::FromParts(y, mo, d, h, mi, s);
}

TEST(GameDataJsonDateTime, UsesTheWindowsFileTimeScale) {
  const struct {
    engine::DateTime time;
    std::int64_t value;
  } cases[] = {
      {At(1601, 1, 1), 0},
      {At(1970, 1, 1), 116444736000000000},
      {At(2024, 1, 1), 133485408000000000},
      {engine::DateTime{At(2024, 1, 1).ticks + 1}, 133485408000000001},
      {At(1600, 12, 31, 23, 59, 59), -10'000'000},
      {engine::DateTime::MinValue(), -JsonDateTime::kFileTimeEpoch},
      {engine::DateTime{JsonDateTime::kMaxDateTimeTicks}, 2650467743999999999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Neither kind is shifted by the machine's zone, so these values hold wherever the test runs.
    for (auto kind : {JsonDateTime::Kind::Unspecified, JsonDateTime::Kind::Utc}) {
      EXPECT_EQ(JsonDateTime::FromDateTime(c.time, kind).value, c.value);
    }
    EXPECT_EQ(JsonDateTime{c.value}.ToDateTime(), c.time);
  }
}

TEST(GameDataJsonDateTime, ValuesOutsideTheCalendarGiveNoDateTime) {
  // One tick before the earliest date-time; the next line is one tick past the last one,
  // 2650467743999999999.
  EXPECT_FALSE(JsonDateTime{-JsonDateTime::kFileTimeEpoch - 1}.ToDateTime());
  EXPECT_FALSE(JsonDateTime{2650467744000000000}.ToDateTime());
  EXPECT_FALSE(JsonDateTime{std::numeric_limits<std::int64_t>::min()}.ToDateTime());
  // Adding the epoch offset to this value would overflow 64 bits, so the range has to be checked
  // before the sum.
  EXPECT_FALSE(JsonDateTime{std::numeric_limits<std::int64_t>::max()}.ToDateTime());
  // A date-time outside the engine's range saturates instead of overflowing.
  EXPECT_EQ(JsonDateTime::FromDateTime(engine::DateTime{std::numeric_limits<std::int64_t>::min()}).value,
            std::numeric_limits<std::int64_t>::min());
}

// Sets the zone for one block. TZ belongs to the whole process, so the destructor must restore it
// before another test reads local time, and tzset makes the C library take up each change.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    // Copied into a string because the pointer from getenv may no longer be valid after setenv.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  // Empty means TZ was not set at all, which is restored by unsetting it rather than by setting an
  // empty text.
  std::optional<std::string> old_;
};

TEST(GameDataJsonDateTime, LocalReadingsAreTurnedIntoUtcFirst) {
  const auto local = JsonDateTime::Kind::Local;
  {
    // POSIX zone offsets count westward, so -5:30 lies ahead of UTC, and 05:30 local is midnight
    // UTC.
    ScopedZone zone("IST-5:30");
    EXPECT_EQ(JsonDateTime::FromDateTime(At(2024, 1, 1, 5, 30), local).value, 133485408000000000);
    // Without a kind the reading is not shifted: 5.5 hours are 19,800 seconds, or 198,000,000,000
    // ticks more.
    EXPECT_EQ(JsonDateTime::FromDateTime(At(2024, 1, 1, 5, 30)).value, 133485408000000000 + 198'000'000'000);
  }
  {
    // Summer and winter readings differ by the hour the zone's rules say.
    ScopedZone zone("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(JsonDateTime::FromDateTime(At(2024, 7, 1, 12), local).ToDateTime(), At(2024, 7, 1, 16));
    EXPECT_EQ(JsonDateTime::FromDateTime(At(2024, 1, 15, 12), local).ToDateTime(), At(2024, 1, 15, 17));
    // The fraction of a second must survive the conversion, here while five hours carry the time
    // past midnight into the next day.
    const engine::DateTime withTicks{At(2024, 1, 15, 23, 59, 59).ticks + 1234567};
    EXPECT_EQ(JsonDateTime::FromDateTime(withTicks, local).ToDateTime(),
              engine::DateTime{At(2024, 1, 16, 4, 59, 59).ticks + 1234567});
  }
}

TEST(GameDataJsonDateTime, JsonTextIsTheCompactValueObject) {
  EXPECT_EQ(JsonDateTime{134436150000000000}.ToJson(), "{\"value\":134436150000000000}");
  EXPECT_EQ(JsonDateTime{-5}.ToJson(), "{\"value\":-5}");
  EXPECT_EQ(JsonDateTime{std::numeric_limits<std::int64_t>::min()}.ToJson(), "{\"value\":-9223372036854775808}");

  // Unlike a record's members, a value of the wrong type or out of range fails the whole parse,
  // while a missing key gives 0.
  const struct {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"{\"value\":134436150000000000}", 134436150000000000},
      {" { \"value\" : -7 , \"other\": [1] } ", -7},
      {"{\"value\":9223372036854775807}", std::numeric_limits<std::int64_t>::max()},
      {"{}", 0},
      {"{\"value\":9223372036854775808}", std::nullopt},
      {"{\"value\":\"5\"}", std::nullopt},
      {"{\"value\":1.5}", std::nullopt},
      {"", std::nullopt},
      {"5", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = JsonDateTime::FromJson(c.text);
    ASSERT_EQ(parsed.has_value(), c.value.has_value());
    if (parsed) {
      EXPECT_EQ(parsed->value, *c.value);
    }
  }
}

}  // namespace
