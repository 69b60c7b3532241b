// The program's command line as a person meets it: a wrong value is named in plain words with
// what was expected (and the valid names where there is a list), the game does not start, and
// every usage error ends with the one usage exit code.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "app/runtime/AppOptions.h"
#include "tests/support/Program.h"

namespace {

// Runs the built program with short headless command lines and checks its exit code and output
// text. Each test walks a table of cases: Run puts a case's arguments behind a common set, and the
// result is compared with the texts the case expects. The first table holds command lines that
// must be refused, the second ones that must be accepted. The cases of a test share one data
// folder, removed when the test ends.
class UsageErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = std::filesystem::temp_directory_path() / ("deadlane-usage-" + std::to_string(std::random_device{}()));
  }
  // remove_all accepts a path that does not exist, so a run that ended before making the folder
  // needs no special handling.
  void TearDown() override { std::filesystem::remove_all(dataDir_); }

  testsupport::ProgramResult Run(std::vector<std::string> args) {
    // The common options go in front so that the case's own stay last. A lone "--seconds" is then
    // the final argument and really lacks a value; with the order reversed it would be followed by
    // "--headless".
    args.insert(args.begin(), {"--headless", "--fast", "--seconds", "1", "--data-dir", dataDir_.string()});
    return testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args);
  }

  std::filesystem::path dataDir_;
};

TEST_F(UsageErrorTest, AWrongValueIsNamedInPlainWordsAndEndsWithTheUsageCode) {
  struct Case {
    std::vector<std::string> args;
    // Each piece is searched for on its own, so a case can check parts of a long message without
    // fixing the whole text or its order.
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {{"--seconds", "-1"}, {"--seconds: -1 is out of range; expected seconds of game time, 0 or more"}},
      {{"--seconds", "abc"}, {"--seconds: \"abc\" is not a number; expected seconds of game time, 0 or more"}},
      {{"--seconds", "1e400"}, {"--seconds: 1e400 is out of range"}},
      {{"--seconds"}, {"--seconds: a value is missing"}},
      {{"--levels", "0"}, {"--levels: 0 is out of range; expected a whole number of levels, 1 or more"}},
      {{"--levels", "1.5"}, {"--levels: 1.5 is not a whole number"}},
      {{"--seed", "-3"}, {"--seed: -3 is out of range; expected a whole number from 0 to 4294967295"}},
      {{"--ad-fill-rate", "2"}, {"--ad-fill-rate: 2 is out of range; expected a chance from 0 to 1"}},
      {{"--press-back-at", "soon"}, {"--press-back-at: \"soon\" is not a number"}},
      {{"--language", "Klingon"},
       {"--language: \"Klingon\" is not a device language; choose one of: ", "English", "French", "German", "Spanish"}},
      {{"--scene", "NoSuchScene"},
       {"--scene: \"NoSuchScene\" is not a scene that start-up can lead to; choose one of: MainMenu, GamePlay, "
        "LoginScene"}},
      {{"--next-scene", "Splash"}, {"--next-scene: \"Splash\" is not a scene that start-up can lead to"}},
      {{"--pilot", "fly"}, {"--pilot: \"fly\" is not a way the pilot drives; choose one of: drive, crash, steer"}},
      {{"--log-level", "loud"},
       {"--log-level: \"loud\" is not a log level; choose one of: trace, debug, info, warn, error, off"}},
      {{"--window", "10x10"}, {"--window: expected WxH, 64 to 8192 each"}},
      {{"--no-such-option"}, {"--no-such-option"}},
  };
  // No range ends in a number of hundreds of digits.
  const std::regex longNumber("[0-9]{20,}");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, AppOptions::kUsageError);
    // Pins the number itself: the comparison above would still pass if the constant and the
    // program changed together.
    EXPECT_EQ(AppOptions::kUsageError, 2);
    for (const auto& text : c.said) EXPECT_TRUE(result.Contains(text)) << result.output;
    EXPECT_TRUE(result.Contains("Run with --help for more information.")) << result.output;
    EXPECT_FALSE(result.Contains("scene loaded")) << "the game must not start:\n" << result.output;
    // The longest bound expected above, 4294967295, has 10 digits, well below the 20 that match;
    // the largest double written out in full has 309.
    EXPECT_FALSE(std::regex_search(result.output, longNumber)) << result.output;
  }
}

TEST_F(UsageErrorTest, GoodValuesStartTheGameAndHelpEndsWell) {
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  // "french" and "WARN" also show that these names are accepted in another letter case.
  const std::vector<Case> cases = {
      {{"--help"}, "--log-level"},
      {{"--language", "french", "--scene", "GamePlay"}, "scene loaded: GamePlay"},
      {{"--log-level", "WARN"}, "\"scene\":"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto result = Run(c.args);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(result.Contains(c.said)) << result.output;
  }
}

}  // namespace
