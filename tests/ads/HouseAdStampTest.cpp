// The freshness stamp of a downloaded house-ad creative: when a creative is downloaded again,
// and what a download leaves behind.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/HouseAdDates.h"
#include "ads/HouseAdStamp.h"
#include "engine/PlayerPrefs.h"
#include "tests/support/EngineFixture.h"

using engine::PlayerPrefs;

namespace {

constexpr HouseAdStamp kStamp{"test_stamp_pkg", "test_stamp_day"};

class HouseAdStampTest : public EngineTest {};

TEST_F(HouseAdStampTest, ACreativeIsFreshForItsPackageOnTheDayItArrived) {
  const std::string today = HouseAdDates::TodayText();
  const std::string yesterday = HouseAdDates::Text(HouseAdDates::Today().AddDays(-1));
  const struct {
    const char* name;
    std::optional<std::string> package, day;
    HouseAdStamp::Verdict verdict;
  } cases[] = {
      {"no stamp", std::nullopt, std::nullopt, HouseAdStamp::Verdict::Stale},
      {"a package without a day", "com.a", std::nullopt, HouseAdStamp::Verdict::Stale},
      {"a day without a package", std::nullopt, today, HouseAdStamp::Verdict::Stale},
      {"another package today", "com.b", today, HouseAdStamp::Verdict::Stale},
      {"this package today", "com.a", today, HouseAdStamp::Verdict::Fresh},
      {"this package yesterday", "com.a", yesterday, HouseAdStamp::Verdict::Stale},
      {"this package, an unreadable day", "com.a", "soon", HouseAdStamp::Verdict::Unreadable},
      {"another package, an unreadable day", "com.b", "soon", HouseAdStamp::Verdict::Stale},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteAll();
    if (c.package) PlayerPrefs::SetString(kStamp.packageKey, *c.package);
    if (c.day) PlayerPrefs::SetString(kStamp.dayKey, *c.day);
    EXPECT_EQ(kStamp.Check("com.a", &HouseAdDates::ParseExact), c.verdict);
  }
}

TEST_F(HouseAdStampTest, ARenewedStampIsTodaysForThePackage) {
  PlayerPrefs::SetString(kStamp.packageKey, "com.old");
  PlayerPrefs::SetString(kStamp.dayKey, "01/01/2001 00:00:00");
  kStamp.Renew("com.a");
  EXPECT_EQ(PlayerPrefs::GetString(kStamp.packageKey), "com.a");
  EXPECT_EQ(PlayerPrefs::GetString(kStamp.dayKey), HouseAdDates::TodayText());
  EXPECT_EQ(kStamp.Check("com.a", &HouseAdDates::ParseExact), HouseAdStamp::Verdict::Fresh);
  EXPECT_EQ(kStamp.Check("com.old", &HouseAdDates::ParseExact), HouseAdStamp::Verdict::Stale);
}

}  // namespace
