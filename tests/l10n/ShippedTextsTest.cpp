#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "engine/Application.h"
#include "l10n/DeviceLanguage.h"
#include "l10n/LocalizationKeys.h"
#include "l10n/TextReader.h"
#include "tests/support/EngineFixture.h"

namespace {

class ShippedTextsTest : public EngineTest {};  // reads the assets of the source tree

TEST_F(ShippedTextsTest, EveryKeyTheCodeUsesHasATextInEveryLanguage) {
  Localization::TextReader reader;
  ASSERT_TRUE(reader.LoadResource());
  EXPECT_FALSE(Logged("cells", engine::LogLevel::Warning));  // no line ends the loading early
  ASSERT_GE(reader.allLanguages.size(), 3u);
  EXPECT_EQ(reader.allLanguages[0].name, "ENGLISH");

  std::vector<std::string_view> keys(LocalizationKeys::kLookedUp.begin(), LocalizationKeys::kLookedUp.end());
  keys.insert(keys.end(), LocalizationKeys::kShownAsWritten.begin(), LocalizationKeys::kShownAsWritten.end());
  // Column names must be device language names, or first-start matching never finds them.
  std::set<std::string> deviceNames;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) {
      std::string name = DeviceLanguageFromLocale(nullptr, nullptr, std::string{a, b}.c_str());
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      deviceNames.insert(name);
    }
  }
  for (const auto& language : reader.allLanguages) {
    EXPECT_TRUE(deviceNames.count(language.name)) << language.name;
    for (std::string_view key : keys) {
      const std::string& text = language.ValueOfKey(key);
      EXPECT_FALSE(text.empty()) << language.name << ": " << key;
      EXPECT_TRUE(text.find_first_of("\r\t") == std::string::npos && text.front() != ' ' && text.back() != ' ')
          << language.name << ": " << key;
    }
  }
  // The English column is the phrase itself, so a missing language reads the same as English.
  for (std::string_view key : keys) EXPECT_EQ(reader.allLanguages[0].ValueOfKey(key), key);
}

}  // namespace
