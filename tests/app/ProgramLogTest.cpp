// The log of a headless run as a person reads it: a level's start and result as plain lines,
// repeats folded on the console, the chosen level shown, the whole log in the data folder, and
// the summary still the last line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/FaultServer.h"
#include "tests/support/Program.h"

using testsupport::FaultServer;

namespace {

// Each test runs the built program as a separate process and compares two records of that run: the
// console output held in the result, and deadlane.log read back from the run's own data folder.
class ProgramLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the path is chosen here; the folder itself is not created. The random suffix keeps test
    // processes running at the same time out of each other's folders.
    dataDir_ =
        std::filesystem::temp_directory_path() / ("deadlane-log-program-" + std::to_string(std::random_device{}()));
  }
  void TearDown() override { std::filesystem::remove_all(dataDir_); }

  // One autoplayed level from a fresh data folder, offline.
  testsupport::ProgramResult Play(std::vector<std::string> extra) {
    // Cases in one test share dataDir_, so the folder is cleared before each run. Otherwise
    // LogFile could return lines from the case before, and saved progress could change which level
    // starts.
    std::filesystem::remove_all(dataDir_);
    std::vector<std::string> args = {"--headless",
                                     "--fast",
                                     "--autoplay",
                                     "--levels",
                                     "1",
                                     "--seconds",
                                     "120",
                                     "--data-dir",
                                     dataDir_.string(),
                                     "--probe-url",
                                     refused_.url("/"),
                                     "--base-data-url",
                                     refused_.url("/config"),
                                     "--time-url",
                                     refused_.url("/time.php")};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args);
  }

  // Returns an empty string if the file can't be opened. The checks that a text is absent would
  // then pass, and it is the checks for present texts that expose a missing log.
  std::string LogFile() const {
    std::ifstream in(dataDir_ / "deadlane.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The third argument turns parse exceptions off: a last line that is not JSON gives a discarded
  // value, is_object() is false, and the caller gets a failed expectation instead of a throw.
  static bool SummaryIsLast(const testsupport::ProgramResult& r) {
    auto summary = nlohmann::json::parse(r.LastLine(), nullptr, false);
    return summary.is_object() && summary.contains("levels_completed");
  }

  FaultServer refused_{FaultServer::Mode::Refuse};
  std::filesystem::path dataDir_;
};

TEST_F(ProgramLogTest, ALevelShowsAsPlainLinesAndTheChosenLevelDecidesTheRest) {
  // The args are added to the fixed options of Play. Each text in shown must appear on the
  // console, and each in hidden must not.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  };
  const Case cases[] = {
      {"a completed level at the default level",
       {},
       {"INFO  level 1 started: target distance 0.60", "INFO  level 1 completed: distance ", ", kills ",
        ":=animname (repeated ", "INFO  log file: "},
       {"Did Hit"}},
      {"a failed level", {"--pilot", "crash"}, {"INFO  level 1 failed: distance ", " of 0.60, kills "}, {"Did Hit"}},
      {"debug shows every hit", {"--log-level", "debug"}, {"DEBUG Did Hit", "INFO  level 1 completed"}, {}},
      {"error shows errors only", {"--log-level", "error"}, {"ERROR walk:=animname"}, {"INFO ", "scene loaded"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = Play(c.args);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(SummaryIsLast(result)) << result.LastLine();
    for (const auto& text : c.shown) EXPECT_TRUE(result.Contains(text)) << text << " missing from\n" << result.output;
    for (const auto& text : c.hidden) EXPECT_FALSE(result.Contains(text)) << text << " shown in\n" << result.output;
    // The file has every line the console showed, unfolded, and no summary.
    const std::string file = LogFile();
    // Folding belongs to the console alone, so its "(repeated " marker must not reach the file.
    EXPECT_EQ(file.find("(repeated "), std::string::npos);
    EXPECT_EQ(file.find("\"levels_completed\""), std::string::npos);
    for (const auto& text : c.shown) {
      // A shown text that contains the fold marker exists on the console only, so it is left out
      // of the comparison with the file.
      if (text.find("(repeated") == std::string::npos) {
        EXPECT_NE(file.find(text), std::string::npos) << text;
      }
    }
  }
}

TEST_F(ProgramLogTest, ALogFileThatCannotBeOpenedLeavesTheConsoleAndTheGameRuns) {
  // The data folder is writable, but its log file's place is taken by a folder.
  std::vector<std::string> args = {"--headless",      "--fast",
                                   "--seconds",       "2",
                                   "--data-dir",      dataDir_.string(),
                                   "--probe-url",     refused_.url("/"),
                                   "--base-data-url", refused_.url("/config"),
                                   "--time-url",      refused_.url("/time.php")};
  // This creates the data folder as well as the folder that blocks the log. The test can't go
  // through Play, which would delete both before starting the program.
  std::filesystem::create_directories(dataDir_ / "deadlane.log");
  auto result = testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(SummaryIsLast(result)) << result.LastLine();
  int warnings = 0;
  // Each comparison adds 0 or 1, so the sum is the number of matching lines. Exactly one is
  // wanted: the failure is reported, but not again for each later message.
  for (const auto& line : result.Lines()) warnings += line.find("logging to the console only") != std::string::npos;
  EXPECT_EQ(warnings, 1) << result.output;
  EXPECT_TRUE(result.Contains("scene loaded: MainMenu")) << result.output;
}

}  // namespace
