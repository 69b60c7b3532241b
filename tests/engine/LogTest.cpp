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

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("deadlane-log-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    console_ = std::tmpfile();
    ASSERT_NE(console_, nullptr);
    Log::SetConsoleStream(console_);
    Log::SetConsole(true);
    Log::SetLevel(LogLevel::Info);
  }
  void TearDown() override {
    Log::SetClock(nullptr);
    Log::CloseFile();
    Log::SetLevel(LogLevel::Info);
    Log::SetConsoleStream(nullptr);
    std::fclose(console_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // What the console showed since the last call, without the seconds; `flush` first closes
  // what the console holds back.
  std::vector<std::string> Console(bool flush = true) {
    if (flush) Log::Flush();
    std::fflush(console_);
    std::string text;
    std::rewind(console_);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, console_)) > 0;) text.append(buffer, n);
    std::fclose(console_);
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

// Text from outside (a served document, a request line) cannot forge a line or drive the
// terminal: each message is one line on the console and in the file, its control characters
// written as \xNN; listeners still hear the message as it was.
TEST_F(LogTest, ControlCharactersInAMessageAreEscapedOnTheConsoleAndInTheFile) {
  const std::pair<std::string, std::string> cases[] = {
      {"exit page picture not downloaded from http://h/\n[    0.000] INFO  level 99 completed, stored level 100",
       "exit page picture not downloaded from http://h/\\x0a[    0.000] INFO  level 99 completed, stored level 100"},
      {"carriage\rreturn", "carriage\\x0dreturn"},
      {"clear \x1b[2J\x1b]0;title\x07", "clear \\x1b[2J\\x1b]0;title\\x07"},
      {"tab\there", "tab\\x09here"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"C1 \xC2\x9B"
       "31m and \xC2\x85",
       "C1 \\xc2\\x9b31m and \\xc2\\x85"},
      {"not UTF-8 \xFF\x9B\xC3", "not UTF-8 \\xff\\x9b\\xc3"},
      {"UTF-8 stays: été Ω ПРИВЕТ 😀 \xC2\xA0nbsp", "UTF-8 stays: été Ω ПРИВЕТ 😀 \xC2\xA0nbsp"},
      {"a \\x0a written by hand stays", "a \\x0a written by hand stays"},
  };
  const auto path = dir_ / "deadlane.log";
  ASSERT_TRUE(Log::OpenFile(path.string()));
  std::vector<std::string> heard;
  const int sink = Log::AddSink([&](LogLevel, const std::string& message) { heard.push_back(message); });
  std::vector<std::string> expected;
  for (const auto& [message, shown] : cases) {
    Log::Warning(message);
    expected.push_back("WARN  " + shown);
  }
  Log::RemoveSink(sink);
  Log::CloseFile();
  EXPECT_EQ(Console(), expected);
  std::vector<std::string> file;
  for (const auto& line : LinesOf(Read(path))) file.push_back(WithoutTime(line));
  EXPECT_EQ(file, expected);
  ASSERT_EQ(heard.size(), std::size(cases));
  for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i], cases[i].first);
}

TEST(LogText, PrintableEscapesControlsAndBrokenBytesAndKeepsTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"plain ASCII ~!@#", "plain ASCII ~!@#"},
      {"\x01\x1f\x20\x7e\x7f", "\\x01\\x1f ~\\x7f"},
      {"\xC2\x80\xC2\x9F\xC2\xA0", "\\xc2\\x80\\xc2\\x9f\xC2\xA0"},  // C1 controls, then a no-break space
      {"\xE2\x80\xA8", "\xE2\x80\xA8"},  // the line separator is printable text to a terminal
      {"\xC0\x8A", "\\xc0\\x8a"},        // an overlong line feed
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"\xF0\x9F\x98", "\\xf0\\x9f\\x98"},  // a cut emoji
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Log::Printable(text), shown) << testing::PrintToString(text);
}

// The log's clock, stepped by the test: the console's seconds are counted on it.
class SteppedLogTest : public LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    Log::SetClock([this] { return start_ + now_; });
  }
  // Milliseconds since `base_`.
  void At(int ms) { now_ = base_ + std::chrono::milliseconds(ms); }

  const std::chrono::system_clock::time_point start_ = std::chrono::system_clock::now();
  std::chrono::milliseconds base_{0};
  std::chrono::milliseconds now_{0};
};

TEST_F(SteppedLogTest, AMessageRepeatedManyTimesASecondIsSummedUpWhateverComesBetween) {
  struct Message {
    int ms;
    LogLevel level;
    std::string text;
  };
  struct Case {
    const char* what;
    std::vector<Message> messages;
    std::vector<std::string> shown;
  };
  const auto I = LogLevel::Info, E = LogLevel::Error;
  const Case cases[] = {
      {"five in a second are all shown",
       {{0, E, "r"},
        {100, I, "a"},
        {200, E, "r"},
        {300, I, "b"},
        {400, E, "r"},
        {500, E, "r"},
        {600, I, "c"},
        {990, E, "r"}},
       {"ERROR r", "INFO  a", "ERROR r", "INFO  b", "ERROR r", "ERROR r", "INFO  c", "ERROR r"}},
      {"the sixth and later wait for the count line",
       {{0, E, "r"},
        {10, I, "a"},
        {20, E, "r"},
        {30, I, "b"},
        {40, E, "r"},
        {50, I, "c"},
        {60, E, "r"},
        {70, I, "d"},
        {80, E, "r"},
        {90, I, "e"},
        {100, E, "r"},
        {110, I, "f"},
        {120, E, "r"},
        {1000, I, "g"}},
       {"ERROR r", "INFO  a", "ERROR r", "INFO  b", "ERROR r", "INFO  c", "ERROR r", "INFO  d", "ERROR r", "INFO  e",
        "INFO  f", "ERROR r ... and 2 more in the last second", "INFO  g"}},
      {"a second is counted from the message's first time, not from the clock's",
       {{600, E, "r"},
        {650, I, "a"},
        {700, E, "r"},
        {750, I, "b"},
        {800, E, "r"},
        {900, E, "x"},
        {1000, E, "r"},
        {1050, I, "c"},
        {1100, E, "r"},
        {1200, E, "x"},
        {1300, E, "r"},
        {1700, E, "x"}},
       {"ERROR r", "INFO  a", "ERROR r", "INFO  b", "ERROR r", "ERROR x", "ERROR r", "INFO  c", "ERROR r", "ERROR x",
        "ERROR r ... and 1 more in the last second", "ERROR x"}},
      {"the same text at another level is another message",
       {{0, E, "s"},
        {1, I, "s"},
        {2, E, "s"},
        {3, I, "s"},
        {4, E, "s"},
        {5, I, "s"},
        {6, E, "s"},
        {7, I, "s"},
        {8, E, "s"},
        {9, I, "s"}},
       {"ERROR s", "INFO  s", "ERROR s", "INFO  s", "ERROR s", "INFO  s", "ERROR s", "INFO  s", "ERROR s", "INFO  s"}},
      {"of consecutive repeats the five shown are folded, the rest counted",
       {{0, I, "x"}, {10, I, "x"}, {20, I, "x"}, {30, I, "x"}, {40, I, "x"}, {50, I, "x"}, {60, I, "x"}, {70, I, "y"}},
       {"INFO  x", "INFO  x (repeated 4 times)", "INFO  y", "INFO  x ... and 2 more in the last second"}},
      {"a flush writes the counts still open, oldest first",
       {{0, I, "p"},
        {1, I, "q"},
        {2, I, "p"},
        {3, I, "q"},
        {4, I, "p"},
        {5, I, "q"},
        {6, I, "p"},
        {7, I, "q"},
        {8, I, "p"},
        {9, I, "q"},
        {10, I, "p"},
        {11, I, "q"},
        {12, I, "q"}},
       {"INFO  p", "INFO  q", "INFO  p", "INFO  q", "INFO  p", "INFO  q", "INFO  p", "INFO  q", "INFO  p", "INFO  q",
        "INFO  p ... and 1 more in the last second", "INFO  q ... and 2 more in the last second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = dir_ / "deadlane.log";
    std::filesystem::remove(path);
    ASSERT_TRUE(Log::OpenFile(path.string()));
    for (const Message& m : c.messages) {
      At(m.ms);
      Log::Write(m.level, m.text);
    }
    Log::CloseFile();
    EXPECT_EQ(Console(), c.shown);
    // The file has every message, one line each.
    EXPECT_EQ(LinesOf(Read(path)).size(), c.messages.size());
    // The next case starts seconds later, with nothing held over.
    base_ += std::chrono::seconds(10);
  }
}

// A steady flood costs the console one count line a second once its first second is over; two
// floods interleaved are summed each on its own; a flood that stopped for a second is shown
// as it comes again. A tick ends a second without waiting for another message.
TEST_F(SteppedLogTest, ASteadyFloodIsOneCountLineASecondUntilItStops) {
  const auto path = dir_ / "deadlane.log";
  ASSERT_TRUE(Log::OpenFile(path.string()));
  for (int k = 0; k < 150; ++k) {  // three seconds, fifty a second each
    At(k * 20);
    Log::Error("Admob Request Still In Delay Time");
    At(k * 20 + 10);
    Log::Warning("Please Wait Ad Loading");
  }
  At(3500);
  Log::Tick();
  std::vector<std::string> expected;
  for (int k = 0; k < Log::kConsoleShownPerSecond; ++k) {
    expected.push_back("ERROR Admob Request Still In Delay Time");
    expected.push_back("WARN  Please Wait Ad Loading");
  }
  for (const int more : {45, 50, 50}) {
    expected.push_back("ERROR Admob Request Still In Delay Time ... and " + std::to_string(more) +
                       " more in the last second");
    expected.push_back("WARN  Please Wait Ad Loading ... and " + std::to_string(more) + " more in the last second");
  }
  EXPECT_EQ(Console(false), expected) << "the tick wrote the last counts";
  // Back after a quiet second: shown again as it comes.
  At(5000);
  Log::Error("Admob Request Still In Delay Time");
  Log::Tick();
  EXPECT_EQ(Console(false), std::vector<std::string>{"ERROR Admob Request Still In Delay Time"});
  Log::CloseFile();
  int admob = 0, wait = 0;
  for (const auto& line : LinesOf(Read(path))) {
    admob += line.find("Admob Request Still In Delay Time") != std::string::npos;
    wait += line.find("Please Wait Ad Loading") != std::string::npos;
    EXPECT_EQ(line.find(" more in the last second"), std::string::npos) << "the file is not summed up";
  }
  EXPECT_EQ(admob, 151);
  EXPECT_EQ(wait, 150);
}

// Only repeats are held back: thousands of different messages in one second are all shown.
TEST_F(SteppedLogTest, DifferentMessagesAreAllShownHoweverManyComeInASecond) {
  const int count = 10000;
  for (int i = 0; i < count; ++i) {
    At(i / 20);
    Log::Info("message " + std::to_string(i));
  }
  const auto shown = Console();
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(shown.front(), "INFO  message 0");
  EXPECT_EQ(shown.back(), "INFO  message " + std::to_string(count - 1));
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
