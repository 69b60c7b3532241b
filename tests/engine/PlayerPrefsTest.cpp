#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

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

// The store file read as a document would read it: a repeated name keeps its last
// occurrence, whatever nests inside an entry is passed over, and a file that is not whole
// JSON gives an empty store with no entry reported.
TEST_F(PlayerPrefsTest, StoreFilesReadAsWholeDocumentsWithTheLastOfARepeatedName) {
  const struct {
    const char* file;
    int a;  // GetInt("a", -1)
    bool readable;
    bool aDropped;
  } cases[] = {
      {R"({"a":{"type":"int","value":1},"a":{"type":"int","value":2}})", 2, true, false},
      {R"({"a":{"type":"int","value":1},"a":5})", -1, true, true},
      {R"({"a":{"type":"int","value":1,"value":3}})", 3, true, false},
      {R"({"a":{"type":"int","x":[1,{"value":7}],"y":{"type":"string","value":8},"value":4}})", 4, true, false},
      {R"({"a":{"type":"int","value":{"type":"int","value":5}}})", -1, true, true},
      {R"({"a":{"type":"int","value":[6]}})", -1, true, true},
      {R"({"a":{"type":1,"value":2}})", -1, true, true},
      {R"({"a":{"type":"int"}})", -1, true, true},
      {R"({"a":[{"type":"int","value":2}]})", -1, true, true},
      {R"([{"a":{"type":"int","value":2}}])", -1, false, false},
      {R"("a")", -1, false, false},
      {R"({"b":{"type":"int","value":"x"},"a":{"type":"int","value":1},"c":)", -1, false, false},
      {R"({"a":{"type":"int","value":1}} trailing)", -1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    PlayerPrefs::Unload();
    logs_.clear();
    std::ofstream(PlayerPrefs::FilePath()) << c.file;
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), c.a);
    EXPECT_EQ(Logged("preference store unreadable", LogLevel::Error), !c.readable);
    EXPECT_EQ(Logged("\"a\" dropped as unreadable", LogLevel::Error), c.aDropped);
    EXPECT_FALSE(Logged("\"b\" dropped", LogLevel::Error) && !c.readable);
  }
  // Values of each type, a float's out-of-range text as the document writes it.
  PlayerPrefs::Unload();
  logs_.clear();
  std::ofstream(PlayerPrefs::FilePath())
      << R"({"f":{"type":"float","value":2},"g":{"type":"float","value":1.5e300},"s":{"type":"string","value":"\u00e9"}})";
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 2.0f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "\xc3\xa9");
  EXPECT_TRUE(Logged("\"g\" dropped as unreadable: 1.5e+300 is out of range for a float", LogLevel::Error));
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

// The preference store in a pipe's place starts empty instead of hanging the game.
TEST_F(PlayerPrefsTest, AStoreInAPipesPlaceStartsEmptyWithoutWaiting) {
  PlayerPrefs::Unload();
  std::filesystem::remove(PlayerPrefs::FilePath());
  ASSERT_EQ(::mkfifo(PlayerPrefs::FilePath().c_str(), 0600), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 9), 9);
}

}  // namespace
