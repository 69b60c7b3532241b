// The log as a person reads it: the console folds runs of identical messages and shows the
// chosen levels, the file keeps every line within its size cap, and a file that cannot be
// written leaves the console working.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

using engine::Log;
using engine::LogLevel;

namespace {

// Splits at line feeds. A final line feed adds no empty entry, and empty text gives an empty list.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "[    0.012] INFO  text" -> "INFO  text": the part after the seconds.
std::string WithoutTime(const std::string& line) {
  // The first "] " ends the seconds. Whatever stands before it goes too, so a file line loses its
  // date as well; a line without the mark is returned unchanged.
  const std::size_t close = line.find("] ");
  return close == std::string::npos ? line : line.substr(close + 2);
}

// Gives each test a folder of its own and a temporary file in place of the console, and puts the
// log's shared settings back afterwards, since the log is static and carries them from test to
// test.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random numbers in the name keep test runs that share the temporary folder apart.
    dir_ = std::filesystem::temp_directory_path() / ("deadlane-log-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    console_ = std::tmpfile();
    ASSERT_NE(console_, nullptr);
    Log::SetConsoleStream(console_);
    Log::SetConsole(true);
    Log::SetLevel(LogLevel::Info);
  }
  void TearDown() override {
    Log::CloseFile();
    Log::SetLevel(LogLevel::Info);
    // The log must let go of the stream before it is closed, or a later message would be written
    // to a closed file.
    Log::SetConsoleStream(nullptr);
    std::fclose(console_);
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(dir_, ec);
  }

  // What the console showed since the last call, without the seconds.
  std::vector<std::string> Console() {
    // Flushing the log ends a run that is still open, so its count line is part of the result. The
    // stream's own buffer is flushed after that, before reading from the start.
    Log::Flush();
    std::fflush(console_);
    std::string text;
    std::rewind(console_);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, console_)) > 0;) text.append(buffer, n);
    std::fclose(console_);
    // A fresh file for each call is what limits the next result to new lines.
    console_ = std::tmpfile();
    Log::SetConsoleStream(console_);
    std::vector<std::string> lines;
    for (const auto& line : LinesOf(text)) lines.push_back(WithoutTime(line));
    return lines;
  }

  // A file that cannot be opened reads as an empty string.
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
  std::FILE* console_ = nullptr;
};

TEST_F(LogTest, TheConsoleFoldsRunsOfIdenticalMessagesAndShowsTheChosenLevels) {
  using Messages = std::vector<std::pair<LogLevel, std::string>>;
  // One row of the table: the text that names it in a failure, the level set, the messages written
  // and the console lines expected.
  struct Case {
    const char* what;
    LogLevel threshold;
    Messages messages;
    std::vector<std::string> shown;
  };
  const auto I = LogLevel::Info, E = LogLevel::Error, D = LogLevel::Debug, W = LogLevel::Warning;
  // The count leaves out the line already shown: four "hit" messages give one line and "repeated 3
  // times". With two equal messages the second is printed as it is, without a count.
  const Case cases[] = {
      {"a run is one line and a count line when it ends",
       I,
       {{I, "a"}, {I, "hit"}, {I, "hit"}, {I, "hit"}, {I, "hit"}, {I, "b"}},
       {"INFO  a", "INFO  hit", "INFO  hit (repeated 3 times)", "INFO  b"}},
      {"a single repeat is shown as itself", I, {{E, "x"}, {E, "x"}, {I, "y"}}, {"ERROR x", "ERROR x", "INFO  y"}},
      {"the run still open is closed by a flush",
       I,
       {{W, "held"}, {W, "held"}, {W, "held"}},
       {"WARN  held", "WARN  held (repeated 2 times)"}},
      {"the same text at another level is another message",
       I,
       {{I, "same"}, {E, "same"}, {E, "same"}},
       {"INFO  same", "ERROR same", "ERROR same"}},
      {"hidden messages do not break a run",
       I,
       {{E, "walk"}, {D, "Did Hit"}, {E, "walk"}, {D, "Did Hit"}, {E, "walk"}},
       {"ERROR walk", "ERROR walk (repeated 2 times)"}},
      {"debug shows what info hides",
       D,
       {{LogLevel::Trace, "t"}, {D, "Did Hit"}, {I, "i"}},
       {"DEBUG Did Hit", "INFO  i"}},
      {"error shows errors only", E, {{I, "i"}, {W, "w"}, {E, "e"}}, {"ERROR e"}},
      {"off shows nothing", LogLevel::Off, {{E, "e"}, {I, "i"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::SetLevel(c.threshold);
    std::vector<std::string> heard;
    // The sink holds a reference to this round's list, so it has to be removed before the round
    // ends.
    const int sink = Log::AddSink([&](LogLevel, const std::string& message) { heard.push_back(message); });
    for (const auto& [level, text] : c.messages) Log::Write(level, text);
    Log::RemoveSink(sink);
    // Reading the console also closes the open run, so it cannot carry over into the next row.
    EXPECT_EQ(Console(), c.shown);
    EXPECT_EQ(heard.size(), c.messages.size()) << "sinks hear every message, folded or hidden";
  }
}

TEST_F(LogTest, LevelNamesAreReadWhateverTheirCase) {
  const std::pair<const char*, std::optional<LogLevel>> cases[] = {
      {"trace", LogLevel::Trace},  {"DEBUG", LogLevel::Debug},     {"Info", LogLevel::Info},
      {"warn", LogLevel::Warning}, {"warning", LogLevel::Warning}, {"error", LogLevel::Error},
      {"off", LogLevel::Off},      {"loud", std::nullopt},         {"", std::nullopt},
  };
  for (const auto& [name, level] : cases) EXPECT_EQ(Log::LevelFromName(name), level) << name;
  // Each listed name must be readable again, so a name added to the list but not to the parser
  // fails here.
  for (const auto& name : Log::LevelNames()) EXPECT_TRUE(Log::LevelFromName(name)) << name;
}

TEST_F(LogTest, TheFileKeepsEveryLineAtTheLevelUnfolded) {
  const auto path = dir_ / "deadlane.log";
  ASSERT_TRUE(Log::OpenFile(path.string()));
  EXPECT_EQ(Log::FilePath(), path.string());
  for (int i = 0; i < 3; ++i) Log::Info("same");
  // The level is Info from the set-up, and it applies to the file as well as to the console.
  Log::Debug("hidden");
  Log::Error("an error");
  Log::CloseFile();
  Log::Info("after the file was closed");
  std::vector<std::string> body;
  for (const auto& line : LinesOf(Read(path))) {
    // "2026-12-25 19:51:48.123 [    0.044] INFO  same": the date first, since the file spans runs.
    ASSERT_GE(line.size(), 24u) << line;
    // The date and time take 23 characters, with the first dash at index 4 and the dot before the
    // milliseconds at index 19. The size check above keeps both indexes in range.
    EXPECT_EQ(line[4], '-');
    EXPECT_EQ(line[19], '.');
    body.push_back(WithoutTime(line));
  }
  EXPECT_EQ(body, (std::vector<std::string>{"INFO  same", "INFO  same", "INFO  same", "ERROR an error"}));
}

TEST_F(LogTest, TheFileStaysUnderItsCapWithOnePreviousFileKept) {
  const auto path = dir_ / "deadlane.log";
  const auto previous = dir_ / "deadlane.1.log";
  // The 400 message texts alone come to more than 18,000 bytes, over four times this cap, so the
  // previous file is replaced several times.
  const std::size_t cap = 4096;
  ASSERT_TRUE(Log::OpenFile(path.string(), cap));
  Log::SetConsole(false);
  const int lines = 400;  // about 60 bytes each: several rotations
  for (int i = 0; i < lines; ++i) Log::Info("line " + std::to_string(i) + " of the rotation test, padded out a bit");
  Log::SetConsole(true);
  Log::CloseFile();
  ASSERT_TRUE(std::filesystem::exists(previous));
  EXPECT_LE(std::filesystem::file_size(path), cap);
  EXPECT_LE(std::filesystem::file_size(previous), cap);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "deadlane.2.log"));
  // The newest lines are in the file, the ones before them in the previous file, none lost
  // between the two.
  const auto current = LinesOf(Read(path)), older = LinesOf(Read(previous));
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(older.empty());
  // The space after the number makes it match as a whole.
  EXPECT_NE(current.back().find("line " + std::to_string(lines - 1) + " "), std::string::npos) << current.back();
  auto number = [](const std::string& line) { return std::stoi(line.substr(line.find("line ") + 5)); };
  // The last number in the older file and the first in the current one must be neighbours; a line
  // dropped or written twice during rotation would break that.
  EXPECT_EQ(number(older.back()) + 1, number(current.front()));
}

TEST_F(LogTest, AFileThatCannotBeWrittenLeavesTheConsoleAndSaysSoOnce) {
  // A regular file where the folder should be: nothing can be created below it, even by root.
  const auto blocker = dir_ / "not-a-folder";
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is used as a folder.
  std::ofstream(blocker) << "x";
  struct Case {
    const char* what;
    std::string path;
    // What OpenFile should return. A full device can be opened and fails only on writing, so the
    // fallback has to work after a successful open too.
    bool opens;
  };
  const Case cases[] = {
      {"its folder cannot be made", (blocker / "deadlane.log").string(), false},
      {"every write fails (a full disk)", "/dev/full", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.opens && !std::filesystem::exists(c.path)) GTEST_SKIP() << c.path << " is missing";
    EXPECT_EQ(Log::OpenFile(c.path), c.opens);
    // Three messages, so that a warning repeated for every failed write would be counted more than
    // once.
    for (int i = 0; i < 3; ++i) Log::Info("message " + std::to_string(i));
    const auto shown = Console();
    int warnings = 0;
    for (const auto& line : shown) warnings += line.find("logging to the console only") != std::string::npos;
    EXPECT_EQ(warnings, 1) << testing::PrintToString(shown);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "INFO  message 2"), shown.end()) << testing::PrintToString(shown);
    // Once the file is given up, no path is reported, whether the open failed or a later write
    // did.
    EXPECT_EQ(Log::FilePath(), "");
  }
}

}  // namespace
