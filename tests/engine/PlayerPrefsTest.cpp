#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
  std::string error;
  std::filesystem::create_directories(dataDir_ / "dir");
  EXPECT_FALSE(AtomicFile::Write((dataDir_ / "dir").string(), "x", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
