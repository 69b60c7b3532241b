// One game per data folder, and none on a folder that cannot keep what it saves: real
// programs on one folder, a file in the folder's place, a read-only folder. What the game
// writes stays in the folder whatever was planted there, unusable save files are kept aside
// newest first, and a file-size limit is a failed save like any other.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/Program.h"
#include "tests/support/RunningProgram.h"

namespace {

const std::string kGame = DEADLANE_BINARY_DIR "/app/deadlane";
const std::string kTool = DEADLANE_BINARY_DIR "/tools/deadlane-gamedata";

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() / ("deadlane-folder-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(root_);
    dataDir_ = root_ / "data";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::permissions(dataDir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }

  // A headless run that gives up quickly if nothing stops it.
  static std::vector<std::string> Args(const std::filesystem::path& folder, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless",
                                     "--data-dir",
                                     folder.string(),
                                     "--probe-url",
                                     "http://127.0.0.1:9/",
                                     "--base-data-url",
                                     "http://127.0.0.1:9/c.json",
                                     "--time-url",
                                     "http://127.0.0.1:9/t"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  static std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static int LinesWith(const testsupport::ProgramResult& run, const std::string& text) {
    int n = 0;
    for (const auto& line : run.Lines()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  std::filesystem::path root_;
  std::filesystem::path dataDir_;
};

TEST_F(DataFolderTest, ASecondGameOnTheFolderEndsAtOnceAndTheFirstKeepsIt) {
  // The first game runs paced, long enough to outlast the checks below.
  testsupport::RunningProgram first(kGame, Args(dataDir_, {"--seconds", "120"}));
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(first.WaitForLine("scene loaded: MainMenu", 60)) << "the first game did not start";

  const auto second = testsupport::RunProgram(kGame, Args(dataDir_, {"--fast", "--seconds", "5"}));
  EXPECT_EQ(second.exitCode, 3) << second.output;
  EXPECT_TRUE(second.Contains("the data folder " + dataDir_.string() + " is in use by another game (process " +
                              std::to_string(first.pid()) + ")"))
      << second.output;
  EXPECT_FALSE(second.Contains("scene loaded")) << "the second game played";

  // The save-file tool reads while the game runs, and refuses to write there.
  const std::string json = (root_ / "record.json").string();
  std::ofstream(json) << R"({"NoadsPurchased":true})";
  const auto written = testsupport::RunProgram(kTool, {"write", json, (dataDir_ / "GameData.dat").string()});
  EXPECT_EQ(written.exitCode, 3) << written.output;
  EXPECT_TRUE(written.Contains("not written")) << written.output;
  EXPECT_TRUE(written.Contains(dataDir_.string())) << written.output;
  if (std::filesystem::exists(dataDir_ / "GameData.dat")) {
    const auto read = testsupport::RunProgram(kTool, {"read", (dataDir_ / "GameData.dat").string()});
    EXPECT_EQ(read.exitCode, 0) << read.output;
  }
  // Elsewhere the tool writes as ever.
  const auto elsewhere = testsupport::RunProgram(kTool, {"write", json, (root_ / "GameData.dat").string()});
  EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.output;

  // Killed, the first game's lock goes with it: the folder is free for the next.
  first.Kill();
  const auto next = testsupport::RunProgram(kGame, Args(dataDir_, {"--fast", "--seconds", "3"}));
  EXPECT_EQ(next.exitCode, 0) << next.output;
  const auto tool = testsupport::RunProgram(kTool, {"write", json, (dataDir_ / "GameData.dat").string()});
  EXPECT_EQ(tool.exitCode, 0) << tool.output;
}

TEST_F(DataFolderTest, AFolderThatCannotBeWrittenEndsTheStartWithItsOwnMessage) {
  std::filesystem::create_directories(dataDir_);
  std::ofstream(root_ / "file") << "not a folder";
  // Read-only folders, new and one a game used before (its lock file is there).
  std::filesystem::create_directories(root_ / "readonly");
  std::filesystem::create_directories(root_ / "readonly-used");
  std::ofstream(root_ / "readonly-used" / "deadlane.lock") << "1\n";
  for (const char* name : {"readonly", "readonly-used"}) {
    std::filesystem::permissions(root_ / name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  // Root writes into a read-only folder all the same; those cases are then left out.
  const bool readOnlyHolds = ::access((root_ / "readonly").c_str(), W_OK) != 0;
  struct Case {
    const char* what;
    std::filesystem::path folder;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a file in the folder's place", root_ / "file", "something that is not a folder is in its place"},
      {"a folder below a file", root_ / "file" / "data", "it cannot be created"},
      {"a read-only folder", root_ / "readonly", "no file can be made in it"},
      {"a read-only folder a game used before", root_ / "readonly-used", "no file can be made in it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.folder.filename().string().starts_with("readonly") && !readOnlyHolds) {
      std::cout << "[          ] running as root: a read-only folder is writable, not checked\n";
      continue;
    }
    const auto r = testsupport::RunProgram(kGame, Args(c.folder, {"--fast", "--seconds", "5"}));
    EXPECT_EQ(r.exitCode, 4) << r.output;
    EXPECT_TRUE(r.Contains("the data folder " + c.folder.string() + " cannot be used: " + c.says)) << r.output;
    EXPECT_FALSE(r.Contains("scene loaded")) << "a run that can save nothing was played";
  }
  for (const char* name : {"readonly", "readonly-used"})
    std::filesystem::permissions(root_ / name, std::filesystem::perms::owner_all);
}

// The lock is the folder's, not its file's: whatever is done to deadlane.lock while a game
// runs, a second game and the save-file tool's write still find the folder taken.
TEST_F(DataFolderTest, NothingDoneToTheLockFileLetsASecondGameIn) {
  testsupport::RunningProgram first(kGame, Args(dataDir_, {"--seconds", "120"}));
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(first.WaitForLine("scene loaded: MainMenu", 60)) << "the first game did not start";
  const auto lock = dataDir_ / "deadlane.lock";
  const auto outside = root_ / "another.lock";
  const std::string json = (root_ / "record.json").string();
  std::ofstream(json) << R"({"NoadsPurchased":true})";
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"deleted", [&] { std::filesystem::remove(lock); }},
      {"renamed", [&] { std::filesystem::rename(lock, dataDir_ / "deadlane.lock.old"); }},
      {"replaced by a new file", [&] { std::ofstream(lock) << "1\n"; }},
      {"replaced by a link to a file outside",
       [&] {
         std::filesystem::remove(lock);
         std::ofstream(outside) << "1\n";
         std::filesystem::create_symlink(outside, lock);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    std::filesystem::remove(lock, ec);
    std::ofstream(lock) << first.pid() << "\n";
    c.act();
    const auto second = testsupport::RunProgram(kGame, Args(dataDir_, {"--fast", "--seconds", "5"}));
    EXPECT_EQ(second.exitCode, 3) << second.output;
    EXPECT_TRUE(second.Contains("the data folder " + dataDir_.string() + " is in use by another game"))
        << second.output;
    EXPECT_FALSE(second.Contains("scene loaded")) << "the second game played";
    const auto written = testsupport::RunProgram(kTool, {"write", json, (dataDir_ / "GameData.dat").string()});
    EXPECT_EQ(written.exitCode, 3) << written.output;
  }
  first.Kill();
  const auto next = testsupport::RunProgram(kGame, Args(dataDir_, {"--fast", "--seconds", "2"}));
  EXPECT_EQ(next.exitCode, 0) << next.output;
  EXPECT_EQ(ReadText(outside), "1\n") << "the outside file the link pointed to was written";
}

// A planted folder: links from the names the game writes to files outside it. Files written in
// place refuse the link and say so once; files replaced whole replace the link itself. The
// files outside never change, and the game plays on.
TEST_F(DataFolderTest, NoWriteOfTheGameFollowsALinkOutOfItsFolder) {
  const auto outside = root_ / "outside";
  std::filesystem::create_directories(outside);
  std::filesystem::create_directories(dataDir_);
  enum class Link { Symbolic, Hard, Dangling };
  struct Planted {
    const char* name;
    Link link;
    const char* says;  // the refusal said once; nullptr for a file replaced whole
  };
  const std::vector<Planted> planted = {
      {"deadlane.lock", Link::Hard, "has 2 links"},
      {"deadlane.log", Link::Symbolic, "is a symbolic link"},
      {"analytics-appsflyer.jsonl", Link::Symbolic, "is a symbolic link"},
      {"analytics-gameanalytics.jsonl", Link::Hard, "has 2 links"},
      {"facebook-app-events.jsonl", Link::Symbolic, "is a symbolic link"},
      {"playerprefs.json", Link::Symbolic, nullptr},
      {"store.json", Link::Dangling, nullptr},
      {"GameData.dat", Link::Symbolic, nullptr},
  };
  std::map<std::string, std::string> contents;
  for (const auto& p : planted) {
    const auto target = outside / (std::string(p.name) + ".mine");
    contents[p.name] = std::string("the player's own ") + p.name + "\n";
    if (p.link != Link::Dangling) std::ofstream(target) << contents[p.name];
    if (p.link == Link::Hard) {
      std::filesystem::create_hard_link(target, dataDir_ / p.name);
    } else {
      std::filesystem::create_symlink(target, dataDir_ / p.name);
    }
  }
  const auto run = testsupport::RunProgram(kGame, Args(dataDir_, {"--fast", "--seconds", "4"}));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Contains("scene loaded: MainMenu")) << run.output;
  for (const auto& p : planted) {
    SCOPED_TRACE(p.name);
    const auto target = outside / (std::string(p.name) + ".mine");
    if (p.link == Link::Dangling) {
      EXPECT_FALSE(std::filesystem::exists(target)) << "made through the link";
    } else {
      EXPECT_EQ(ReadText(target), contents[p.name]);
    }
    if (p.says) {
      EXPECT_EQ(LinesWith(run, (dataDir_ / p.name).string() + " " + p.says), 1) << run.output;
    }
  }
  // Replaced by files of the game's own, in the folder.
  for (const char* name : {"deadlane.lock", "playerprefs.json", "store.json", "GameData.dat"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(std::filesystem::is_symlink(dataDir_ / name));
    EXPECT_TRUE(std::filesystem::is_regular_file(dataDir_ / name));
    EXPECT_EQ(std::filesystem::hard_link_count(dataDir_ / name), 1u);
  }
  EXPECT_GT(std::atol(ReadText(dataDir_ / "deadlane.lock").c_str()), 0) << "the lock file holds the process id";
}

// Unusable save files met by five real starts (within a second or two) beside three leftovers
// stamped in 2099: what stays is the copies of the last three starts.
TEST_F(DataFolderTest, TheUnusableSaveFilesKeptAreTheNewestThree) {
  std::filesystem::create_directories(dataDir_);
  for (const char* stamp : {"20990101T000000", "20990101T000000-2", "20991231T235959"}) {
    std::ofstream(dataDir_ / (std::string("GameData.dat.corrupt-") + stamp)) << "leftover " << stamp;
  }
  for (int start = 1; start <= 5; ++start) {
    std::ofstream(dataDir_ / "GameData.dat") << "not a save file, start " << start;
    const auto run = testsupport::RunProgram(kGame, Args(dataDir_, {"--fast", "--seconds", "0.5"}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.Contains("the file that could not be used is kept as")) << run.output;
  }
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir_)) {
    if (entry.path().filename().string().starts_with("GameData.dat.")) kept.push_back(ReadText(entry.path()));
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"not a save file, start 3", "not a save file, start 4",
                                            "not a save file, start 5"}));
}

// Under a file-size limit (here far below any save) the game is not killed by the limit's
// signal: each save fails as on a full disk, is counted and said once, the run plays on to its
// summary and no temporary file is left.
TEST_F(DataFolderTest, AFileSizeLimitFailsTheSavesAndTheRunGoesOn) {
  // The limit's signal as a fresh shell leaves it, whatever this process was started with.
  std::signal(SIGXFSZ, SIG_DFL);
  std::vector<std::string> args = {"--fsize=64", kGame};
  for (auto& a : Args(dataDir_, {"--fast", "--autoplay", "--levels", "1", "--seconds", "60"})) args.push_back(a);
  const auto run = testsupport::RunProgram("/usr/bin/prlimit", args);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto summary = nlohmann::json::parse(run.LastLine(), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << run.output;
  EXPECT_GE(summary["save_errors"].get<int>(), 2) << run.output;
  EXPECT_GE(summary["levels_completed"].get<int>(), 1) << "the run played on";
  // The same failure, each time with another temporary file, is one message.
  EXPECT_EQ(LinesWith(run, "preference store not saved"), 1) << run.output;
  EXPECT_EQ(LinesWith(run, "logging to the console only"), 1) << run.output;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.starts_with(".")) << name << " left behind";
    EXPECT_EQ(name.find(".part-"), std::string::npos) << name << " left behind";
  }
}

}  // namespace
