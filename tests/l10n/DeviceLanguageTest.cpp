/*
 * Runs DeviceLanguageFromLocale over a table of locale settings and compares the language name it
 * returns, one row per case.
 */
#include <gtest/gtest.h>

#include "l10n/DeviceLanguage.h"

namespace {

TEST(DeviceLanguageTest, LocaleSettingsNameTheDeviceLanguage) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  // An empty setting is passed over like a null one. Territory, encoding and modifier do not
  // matter for "es_MX.utf8@euro", but for zh the territory picks the Traditional or Simplified
  // name.
  const Case cases[] = {
      {nullptr, nullptr, "fr_FR.UTF-8", "French"},
      {nullptr, nullptr, "de", "German"},
      {nullptr, nullptr, "es_MX.utf8@euro", "Spanish"},
      {nullptr, nullptr, "C", "English"},
      {nullptr, nullptr, "C.UTF-8", "English"},
      {nullptr, nullptr, "POSIX", "English"},
      {nullptr, nullptr, nullptr, "English"},
      {"", "", "", "English"},
      {"de_DE.UTF-8", "fr_FR", "es_ES", "German"},  // LC_ALL first
      {"", "fr_FR", "es_ES", "French"},             // then LC_MESSAGES
      {nullptr, nullptr, "PT_br", "Portuguese"},
      {nullptr, nullptr, "nb_NO", "Norwegian"},
      {nullptr, nullptr, "zh_TW.UTF-8", "ChineseTraditional"},
      {nullptr, nullptr, "zh_CN.UTF-8", "ChineseSimplified"},
      {nullptr, nullptr, "tlh", "Unknown"},
      {nullptr, nullptr, "_", "Unknown"},
  };
  for (const Case& c : cases) {
    // A null setting prints as "-", so a failure message tells it from an empty one.
    EXPECT_EQ(DeviceLanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
