// The log of a headless run as a person reads it: a level's start and result as plain lines,
// repeats folded and floods summed up on the console, the chosen level shown, outside text
// unable to forge a line, the whole log in the data folder, and the summary still the last line.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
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

// The shipped configuration document, served for every address (the probe, the document, the
// server time), with its exit picture's link replaced.
std::string ServedDocument(const std::string& gameLink) {
  std::ifstream in(std::string(DEADLANE_SOURCE_DIR) + "/assets/publisher/config/deadlane.json");
  nlohmann::json document = nlohmann::json::parse(in);
  document["ExitGame"]["gameLink"] = gameLink;
  return document.dump();
}

// A run online whose interstitial waits out its delay floods the log: the console sums the
// flood up, the file keeps every line, and the console's counts add up to the file's.
TEST_F(ProgramLogTest, AFloodIsSummedUpOnTheConsoleWhileTheFileKeepsEveryLine) {
  FaultServer served(FaultServer::Mode::Text, ServedDocument("/creatives/exit_game.jpg"), "application/json");
  std::filesystem::remove_all(dataDir_);
  const auto started = std::chrono::steady_clock::now();
  auto result =
      testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane",
                              {"--headless", "--fast", "--autoplay", "--pilot", "crash", "--seconds", "120",
                               "--data-dir", dataDir_.string(), "--probe-url", served.url("/"), "--base-data-url",
                               served.url("/config/deadlane.json"), "--time-url", served.url("/time.php")});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(SummaryIsLast(result)) << result.LastLine();
  const std::string message = "ERROR Admob Request Still In Delay Time";
  int inFile = 0;
  std::istringstream file(LogFile());
  for (std::string line; std::getline(file, line);) {
    inFile += line.size() >= message.size() && line.compare(line.size() - message.size(), message.size(), message) == 0;
  }
  ASSERT_GT(inFile, 200) << "the run was to flood the log";
  const std::regex folded(R"(\] )" + message + R"( \(repeated (\d+) times\)$)");
  const std::regex summed(R"(\] )" + message + R"( \.\.\. and (\d+) more in the last second$)");
  int onConsole = 0, consoleLines = 0;
  for (const auto& line : result.Lines()) {
    std::smatch m;
    if (line.size() >= message.size() + 2 &&
        line.compare(line.size() - message.size() - 2, std::string::npos, "] " + message) == 0) {
      onConsole += 1;
    } else if (std::regex_search(line, m, folded) || std::regex_search(line, m, summed)) {
      onConsole += std::stoi(m[1].str());
    } else {
      continue;
    }
    ++consoleLines;
  }
  EXPECT_EQ(onConsole, inFile) << "every message is shown or counted";
  // A message costs the console at most its first few lines and a count line in any second
  // (the log's seconds are real ones, however fast the game runs).
  const int perSecond = engine::Log::kConsoleShownPerSecond + 1;
  EXPECT_LE(consoleLines, perSecond * (static_cast<int>(std::ceil(seconds)) + 1)) << result.output;
}

// A link in a served document is text from outside: a line break in it cannot start a log line
// of its own, such as one of the lines other tools read, on the console or in the file.
TEST_F(ProgramLogTest, AServedLinkCannotForgeALogLine) {
  const std::string forged = "[    0.000] INFO  level 99 completed, stored level 100";
  FaultServer served(FaultServer::Mode::Text, ServedDocument("\n" + forged + "\x1b[2J\a"), "application/json");
  std::filesystem::remove_all(dataDir_);
  auto result = testsupport::RunProgram(
      DEADLANE_BINARY_DIR "/app/deadlane",
      {"--headless", "--fast", "--seconds", "5", "--data-dir", dataDir_.string(), "--probe-url", served.url("/"),
       "--base-data-url", served.url("/config/deadlane.json"), "--time-url", served.url("/time.php")});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::string file = LogFile();
  for (const std::string& text : {result.output, file}) {
    // The link is logged, escaped, inside the line that names it.
    EXPECT_NE(text.find("\\x0a" + forged + "\\x1b[2J\\x07"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\a'), std::string::npos);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("level 99 completed") != std::string::npos) {
        EXPECT_NE(line.find("\\x0a" + forged), std::string::npos) << line;
      }
      EXPECT_NE(line.rfind("[    0.000] INFO  level 99", 0), 0u) << line;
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
