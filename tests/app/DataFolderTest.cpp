// One game per data folder, and none on a folder that cannot keep what it saves: real
// programs on one folder, a file in the folder's place, a read-only folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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

}  // namespace
