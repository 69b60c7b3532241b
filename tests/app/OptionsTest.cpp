#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime/AppOptions.h"
#include "engine/Log.h"

namespace {

// Parses the program's command line with these arguments; whether it asked to end the run.
bool Parse(const std::vector<std::string>& args, AppOptions& o) {
  std::vector<std::string> words{"deadlane"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers go into the strings' own buffers, so they are taken only once words has its final
  // size; growing it afterwards could leave them dangling.
  for (auto& w : words) argv.push_back(w.data());
  return AppOptions::Parse(static_cast<int>(argv.size()), argv.data(), o).has_value();
}

TEST(AppOptionsTest, AnAutoplayRunBoundedByTimePlaysAsManyLevelsAsFit) {
  struct Case {
    std::vector<std::string> args;
    int levels;
  };
  // A time limit alone turns the default of 1 level into 0, but an explicit count wins: 900
  // seconds with 3 levels stays 3.
  const Case cases[] = {
      {{}, 1},
      {{"--seconds", "900"}, 0},
      {{"--seconds", "900", "--levels", "3"}, 3},
      {{"--levels", "2"}, 2},
  };
  for (const auto& c : cases) {
    AppOptions o;
    ASSERT_FALSE(Parse(c.args, o));
    EXPECT_EQ(o.levels, c.levels) << testing::PrintToString(c.args);
  }
}

// Only a --window given on the command line wins over the remembered window, and the default
// size is no such choice.
TEST(AppOptionsTest, AGivenWindowSizeAndFullScreenAreToldApartFromTheDefaults) {
  struct Case {
    std::vector<std::string> args;
    bool windowGiven;
    int width;
    bool fullscreen;
  };
  const Case cases[] = {
      {{}, false, 1280, false},
      {{"--window", "1280x720"}, true, 1280, false},
      {{"--window", "800x600", "--fullscreen"}, true, 800, true},
      {{"--fullscreen"}, false, 1280, true},
  };
  for (const auto& c : cases) {
    AppOptions o;
    ASSERT_FALSE(Parse(c.args, o));
    EXPECT_EQ(o.windowGiven, c.windowGiven) << testing::PrintToString(c.args);
    EXPECT_EQ(o.windowWidth, c.width) << testing::PrintToString(c.args);
    EXPECT_EQ(o.fullscreen, c.fullscreen) << testing::PrintToString(c.args);
  }
}

TEST(AppOptionsValuesTest, LanguagesAndLogLevelsAreReadInAnySpelling) {
  struct Case {
    std::vector<std::string> args;
    std::string language;
    engine::LogLevel level;
  };
  // Case does not matter on input, yet the language is stored in one fixed spelling.
  const Case cases[] = {
      {{}, "", engine::LogLevel::Info},
      {{"--language", "french"}, "French", engine::LogLevel::Info},
      {{"--language", "CHINESESIMPLIFIED", "--log-level", "debug"}, "ChineseSimplified", engine::LogLevel::Debug},
      {{"--log-level", "Warning"}, "", engine::LogLevel::Warning},
      {{"--log-level", "off"}, "", engine::LogLevel::Off},
  };
  for (const auto& c : cases) {
    AppOptions o;
    ASSERT_FALSE(Parse(c.args, o)) << testing::PrintToString(c.args);
    EXPECT_EQ(o.language, c.language) << testing::PrintToString(c.args);
    EXPECT_EQ(o.logLevel, c.level) << testing::PrintToString(c.args);
  }
}

}  // namespace
