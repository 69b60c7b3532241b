#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "engine/AtomicFile.h"
#include "engine/PlayerPrefs.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class PlayerPrefsTest : public EngineTest {};

TEST_F(PlayerPrefsTest, TypedValuesSurviveASaveAndReload) {
  PlayerPrefs::SetInt("CurrentLevel", 7);
  PlayerPrefs::SetFloat("Volume", 0.25f);
  PlayerPrefs::SetString("player_name", "Zoë \"Z\"");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Unload();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 7);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("player_name"), "Zoë \"Z\"");
  // A key read as another type gives the default, as does a missing one.
  EXPECT_EQ(PlayerPrefs::GetInt("player_name", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("Missing", "d"), "d");
  PlayerPrefs::DeleteKey("CurrentLevel");
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevel"));
}

TEST_F(PlayerPrefsTest, UnsavedChangesStayInMemoryOnly) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::Unload();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
}

TEST_F(PlayerPrefsTest, AnUnreadableFileStartsAnEmptyStoreWithAnError) {
  std::ofstream(PlayerPrefs::FilePath()) << "{not json";
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(Logged("preference store unreadable", LogLevel::Error));
  // Wrong shapes inside a valid document are skipped, good entries kept.
  PlayerPrefs::Unload();
  std::ofstream(PlayerPrefs::FilePath())
      << R"({"a":{"type":"int","value":3},"b":{"type":"int","value":"x"},"c":5,"d":{"type":"int","value":99999999999}})";
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 3);
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
  EXPECT_FALSE(PlayerPrefs::HasKey("d"));
}

// A number its type cannot hold is dropped as unreadable with a line naming the key, never
// wrapped or rounded into another value; what is in range stays, down to each type's bounds.
TEST_F(PlayerPrefsTest, NumbersOutOfTheirTypesRangeAreDroppedWithALogLine) {
  const struct {
    const char* value;
    const char* type;
    bool kept;
  } cases[] = {
      {"18446744073709551615", "int", false},
      {"4294967295", "int", false},
      {"2147483648", "int", false},
      {"-2147483649", "int", false},
      {"2147483647", "int", true},
      {"-2147483648", "int", true},
      {"1e39", "float", false},
      {"-1e300", "float", false},
      {"3.4e38", "float", true},
      {"12", "float", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    PlayerPrefs::Unload();
    logs_.clear();
    std::ofstream(PlayerPrefs::FilePath())
        << R"({"CurrentLevel":{"type":")" << c.type << R"(","value":)" << c.value << "}}";
    EXPECT_EQ(PlayerPrefs::HasKey("CurrentLevel"), c.kept);
    EXPECT_EQ(Logged("\"CurrentLevel\" dropped as unreadable", LogLevel::Error), !c.kept);
    if (std::string(c.type) == "int") {
      EXPECT_EQ(PlayerPrefs::StoredInt("CurrentLevel").has_value(), c.kept);
      if (c.kept) {
        EXPECT_EQ(std::to_string(PlayerPrefs::GetInt("CurrentLevel")), c.value);
      }
    }
  }
}

// What the file holds is told apart from what the store holds in memory, and a save that
// fails is counted.
TEST_F(PlayerPrefsTest, StoredValuesComeFromTheFileAndFailedSavesAreCounted) {
  PlayerPrefs::SetInt("CurrentLevel", 3);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetInt("CurrentLevel", 4);
  EXPECT_EQ(PlayerPrefs::StoredInt("CurrentLevel"), 3);
  EXPECT_EQ(PlayerPrefs::StoredInt("Missing"), std::nullopt);

  // A folder in the file's place: the rename over it fails.
  const int before = PlayerPrefs::FailedSaves();
  std::filesystem::remove(PlayerPrefs::FilePath());
  std::filesystem::create_directory(PlayerPrefs::FilePath());
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_EQ(PlayerPrefs::FailedSaves(), before + 1);
  EXPECT_EQ(PlayerPrefs::StoredInt("CurrentLevel"), std::nullopt);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 4);
}

// A pipe, folder or device in a file's place is not read, and reading it does not wait.
TEST_F(PlayerPrefsTest, WholeFileReadsTakeOnlyRegularFilesAndNeverBlock) {
  const std::string pipe = (dataDir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string text = "kept";
  for (const std::string& path : {pipe, dataDir_.string(), std::string("/dev/null"), (dataDir_ / "absent").string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(AtomicFile::Read(path, text));
    EXPECT_EQ(text, "kept");
  }
  // The preference store in a pipe's place starts empty instead of hanging the game.
  PlayerPrefs::Unload();
  std::filesystem::remove(PlayerPrefs::FilePath());
  ASSERT_EQ(::mkfifo(PlayerPrefs::FilePath().c_str(), 0600), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 9), 9);
}

TEST_F(PlayerPrefsTest, AtomicWriteLeavesNoTemporaryFilesAndFailsCleanly) {
  std::string path = (dataDir_ / "f.txt").string();
  ASSERT_TRUE(AtomicFile::Write(path, "one"));
  ASSERT_TRUE(AtomicFile::Write(path, "two"));
  std::string text;
  ASSERT_TRUE(AtomicFile::Read(path, text));
  EXPECT_EQ(text, "two");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dataDir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  std::filesystem::create_directories(dataDir_ / "dir");
  const auto overFolder = AtomicFile::Write((dataDir_ / "dir").string(), "x");
  EXPECT_FALSE(overFolder);
  EXPECT_FALSE(overFolder.error().empty());
}

}  // namespace
