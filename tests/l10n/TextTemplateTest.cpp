#include "l10n/TextTemplate.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "l10n/TextReader.h"
#include "tests/support/EngineFixture.h"

namespace {

TEST(TextTemplate, FillsNumberedPlacesAndLeavesEverythingElseAsWritten) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> values;
    const char* shown;
  };
  const Case cases[] = {
      {"{0} m / {1} m", {"120", "600"}, "120 m / 600 m"},
      {"{1} vor {0}", {"a", "b"}, "b vor a"},
      {"{0}{0}", {"7"}, "77"},
      {"+{0}", {"50"}, "+50"},
      {"no places", {"1"}, "no places"},
      {"{1} missing", {"only"}, "{1} missing"},
      {"{x} {} {12} {", {"v"}, "{x} {} {12} {"},
      {"ends with {0", {"v"}, "ends with {0"},
      {"{0}", {"{1}"}, "{1}"},  // a value is not filled again
      {"", {"v"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TextTemplate::Fill(c.pattern, c.values), c.shown) << c.pattern;
}

class ShippedPlacesTest : public EngineTest {};

// A translation that drops a place hides its number; one that adds a place shows "{1}".
TEST_F(ShippedPlacesTest, EveryLanguageHasTheSamePlacesAsItsKey) {
  Localization::TextReader reader;
  ASSERT_TRUE(reader.LoadResource());
  const std::regex place(R"(\{[0-9]\})");
  auto places = [&place](const std::string& text) {
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), place); it != std::sregex_iterator(); ++it)
      found.insert(it->str());
    return found;
  };
  int keysWithPlaces = 0;
  for (const auto& [key, english] : reader.allLanguages[0].keyValuePair) {
    const auto expected = places(key);
    if (expected.empty()) continue;
    ++keysWithPlaces;
    for (const auto& language : reader.allLanguages) {
      EXPECT_EQ(places(language.ValueOfKey(key)), expected) << language.name << ": " << key;
    }
  }
  EXPECT_GT(keysWithPlaces, 0) << "the HUD's distance texts have places";
}

}  // namespace
