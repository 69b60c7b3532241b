/*
 * Checks Decimal parsing with tables of texts: accepted ones must keep their digits when printed
 * and truncate to an int, the others must give an empty optional.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "analytics/Decimal.h"

TEST(DecimalTest, StorePricesKeepTheirDigitsAndTruncateTowardsZero) {
  struct Case {
    const char* text;
    int truncated;
    const char* shown;
  };
  // Values beyond the range of int clamp to its limits, and ".5" gains a leading zero when shown.
  const Case cases[] = {
      {"4.99", 4, "4.99"},
      {"0.99", 0, "0.99"},
      {"149.00", 149, "149.00"},
      {"149", 149, "149"},
      {".5", 0, "0.5"},
      {"-1.75", -1, "-1.75"},
      {"+2.50", 2, "2.50"},
      {"0.0001", 0, "0.0001"},
      {"99999999999.9999999", INT_MAX, "99999999999.9999999"},
      {"-99999999999", INT_MIN, "-99999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto d = Decimal::Parse(c.text);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->TruncateToInt(), c.truncated);
    EXPECT_EQ(d->ToString(), c.shown);
  }
  EXPECT_EQ(Decimal::Parse("4.99")->ToString(","), "4,99");
}

TEST(DecimalTest, AnythingButPlainDecimalTextIsNoNumber) {
  // The last text has 19 digits, while the 18 digits of 99999999999.9999999 above still parse.
  for (const char* text :
       {"", "-", ".", "1.2.3", "4,99", "1e3", " 4.99", "4.99 ", "€4.99", "0x10", "nan", "1234567890123456789"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Decimal::Parse(text), std::nullopt);
  }
}
