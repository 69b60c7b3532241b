#include "data/GameDataFile.h"
#include "data/GameDataNrbfWriter.h"

#include "Numbered.h"
#include "TestSupport.h"
#include "tests/support/Helper.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;
using Status = GameDataFile::ReadStatus;
using savetest::Numbered;
using savetest::ScratchDir;

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(GameDataFile, WritesTheEncodedRecordAndLeavesNothingElse) {
  ScratchDir dir;
  const std::string path = dir / "GameData.dat";
  for (int k : {1, 2}) {
    const auto written = GameDataFile::Write(path, Numbered(k));
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(savetest::ReadBytes(path), *GameDataNrbfWriter::Write(Numbered(k)));
    const auto read = GameDataFile::Read(path);
    EXPECT_EQ(read.status, Status::Ok) << read.message;
    EXPECT_EQ(read.record, Numbered(k));
  }
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"GameData.dat"});
}

// Start-up saves the record it has just read: a file that holds the same bytes stays the same
// file, while one byte of difference, at the same length, is written anew.
TEST(GameDataFile, AnUnchangedRecordKeepsItsFileAndAChangedOneIsWritten) {
  ScratchDir dir;
  const std::string path = dir / "GameData.dat";
  auto inode = [&] {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_ino;
  };
  ASSERT_TRUE(GameDataFile::Write(path, Numbered(1)));
  const auto first = inode();
  ASSERT_TRUE(GameDataFile::Write(path, Numbered(1)));
  EXPECT_EQ(inode(), first);

  GameData flipped = Numbered(1);
  flipped.NoadsPurchased = !flipped.NoadsPurchased;
  ASSERT_EQ(GameDataNrbfWriter::Write(flipped)->size(), GameDataNrbfWriter::Write(Numbered(1))->size());
  ASSERT_TRUE(GameDataFile::Write(path, flipped));
  EXPECT_NE(inode(), first);
  EXPECT_EQ(GameDataFile::Read(path).record, flipped);

  // A link where the file should be is replaced by the file, as before, not written through.
  ASSERT_TRUE(GameDataFile::Write(dir / "elsewhere.dat", flipped));
  fs::remove(path);
  fs::create_symlink(dir / "elsewhere.dat", path);
  ASSERT_TRUE(GameDataFile::Write(path, flipped));
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(GameDataFile::Read(path).record, flipped);
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"GameData.dat", "elsewhere.dat"}));
}

TEST(GameDataFile, FilesThatHoldNoRecordSayWhy) {
  ScratchDir dir;
  const auto good = *GameDataNrbfWriter::Write(Numbered(3));
  savetest::WriteBytes(dir / "cut.dat", std::vector<std::uint8_t>(good.begin(), good.end() - 20));
  fs::copy_file(savetest::VectorsDir() / "foreign.dat", dir / "foreign.dat");
  savetest::WriteText(dir / "text.dat", "{\"NoadsPurchased\":true}");
  // Larger than any record within the record's bounds (sparse, so it costs no disk).
  savetest::WriteBytes(dir / "big.dat", good);
  fs::resize_file(dir / "big.dat", GameDataFile::kMaxFileSize + 1);
  fs::create_directory(dir / "folder.dat");
  ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);  // opening a pipe must not wait for a writer

  const struct {
    const char* name;
    Status status;
  } cases[] = {{"absent.dat", Status::Missing}, {"cut.dat", Status::Truncated}, {"foreign.dat", Status::ForeignClass},
               {"text.dat", Status::Corrupt},   {"big.dat", Status::Corrupt},   {"folder.dat", Status::Unreadable},
               {"pipe.dat", Status::Unreadable}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = GameDataFile::Read(dir / c.name);
    EXPECT_FALSE(read.record);
    EXPECT_EQ(read.status, c.status);
    EXPECT_NE(read.message.find(c.name), std::string::npos) << read.message;
  }
}

// Whatever the writer stores, the reader reads back: records of every size up to several
// megabytes, and records at each of the bounds a file is held to.
TEST(GameDataFile, EveryRecordTheWriterStoresReadsBackEqual) {
  ScratchDir dir;
  const std::string path = dir / "GameData.dat";
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto text = [&](std::size_t longest) {
    std::string t(std::uniform_int_distribution<std::size_t>(0, longest)(random), 'a');
    for (char& c : t) c = static_cast<char>('a' + random() % 26);
    return t;
  };
  std::vector<GameData> records;
  for (int k = 0; k < 24; ++k) {
    GameData d = Numbered(k);
    const std::size_t longest = std::size_t{1} << (k % 12 * 2);  // 1 byte to 4 MiB
    d.GoldSubScriptionExpiryDate = text(longest);
    d.PlatinumlastBenfitGivenDate = text(longest);
    d.miniMoregames.emplace();
    const std::size_t entries = std::uniform_int_distribution<std::size_t>(0, 40000)(random);
    for (std::size_t i = 0; i < entries; ++i) d.miniMoregames->push_back(text(k % 3 == 0 ? 200 : 30));
    records.push_back(std::move(d));
  }
  GameData longest;
  longest.SubScriptionExpiryDate = std::string(GameData::kMaxTextLength, 'x');
  records.push_back(longest);
  GameData longestList;
  longestList.miniMoregames = std::vector<std::string>(GameData::kMaxListLength, "pkg");
  records.push_back(longestList);

  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    const auto written = GameDataFile::Write(path, records[i]);
    ASSERT_TRUE(written) << written.error();
    const auto read = GameDataFile::Read(path);
    ASSERT_EQ(read.status, Status::Ok) << read.message;
    ASSERT_TRUE(read.record == records[i]);
  }
  EXPECT_GT(fs::file_size(path), std::uintmax_t{6} << 20) << "the last record alone is several megabytes";
}

// A record beyond the bounds is refused by the writer, so that it never stores a file the
// reader would have to reject; the file on disk stays as it was.
TEST(GameDataFile, RecordsBeyondTheBoundsAreNotWritten) {
  ScratchDir dir;
  const std::string path = dir / "GameData.dat";
  ASSERT_TRUE(GameDataFile::Write(path, Numbered(1)));
  GameData text;
  text.lastBenfitGivenDate = std::string(GameData::kMaxTextLength + 1, 'x');
  GameData list;
  list.miniMoregames = std::vector<std::string>(GameData::kMaxListLength + 1);
  GameData total;  // each text within its bound, all of them together beyond theirs
  for (auto* field :
       {&total.SubScriptionExpiryDate, &total.GoldSubScriptionExpiryDate, &total.DiamondSubScriptionExpiryDate,
        &total.PlatinumSubScriptionExpiryDate, &total.lastBenfitGivenDate, &total.GoldlastBenfitGivenDate,
        &total.DiamondlastBenfitGivenDate, &total.PlatinumlastBenfitGivenDate}) {
    *field = std::string(GameData::kMaxTextLength, 'y');
  }
  total.miniMoregames = std::vector<std::string>(9, std::string(GameData::kMaxTextLength, 'z'));
  for (const GameData* record : {&text, &list, &total}) {
    const auto written = GameDataFile::Write(path, *record);
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.error().empty());
    EXPECT_EQ(GameDataFile::Read(path).record, Numbered(1));
  }
}

// Moved-aside files carry their kind and time in their name; of each kind the newest few stay,
// ordered by time and, within one second, by their repeat number.
TEST(GameDataFile, MovedAsideFilesAreNamedByKindAndTimeAndTheOldestGo) {
  ScratchDir dir;
  const std::string path = dir / "GameData.dat";
  const auto at = [](int hour, int minute, int second) {
    return *engine::DateTime::FromParts(2026, 12, 25, hour, minute, second);
  };
  savetest::WriteText(dir / "GameData.dat.corrupt-20261225T235959", "another kind");
  savetest::WriteText(dir / "GameData.dat.unreadable-notes", "not one of ours");
  const struct {
    engine::DateTime when;
    const char* name;
  } moves[] = {
      {at(10, 15, 0), "GameData.dat.unreadable-20261225T101500"},
      {at(10, 15, 0), "GameData.dat.unreadable-20261225T101500-2"},
      {at(9, 0, 0), "GameData.dat.unreadable-20261225T090000"},
      {at(10, 15, 0), "GameData.dat.unreadable-20261225T101500-3"},
      {at(10, 15, 0), "GameData.dat.unreadable-20261225T101500-4"},
  };
  for (std::size_t i = 0; i < std::size(moves); ++i) {
    savetest::WriteText(path, "file " + std::to_string(i));
    const auto moved = GameDataFile::MoveAside(path, "unreadable", moves[i].when);
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(*moved, dir / moves[i].name);
    EXPECT_FALSE(fs::exists(path));
  }
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{
                                           "GameData.dat.corrupt-20261225T235959",
                                           "GameData.dat.unreadable-20261225T101500-2",
                                           "GameData.dat.unreadable-20261225T101500-3",
                                           "GameData.dat.unreadable-20261225T101500-4",
                                           "GameData.dat.unreadable-notes",
                                       }));
  EXPECT_EQ(savetest::ReadText(dir / "GameData.dat.unreadable-20261225T101500-4"), "file 4");

  const auto missing = GameDataFile::MoveAside(path, "unreadable", at(11, 0, 0));
  EXPECT_FALSE(missing) << "nothing to move";
  EXPECT_NE(missing.error().find("GameData.dat"), std::string::npos) << missing.error();
}

// Whatever the folder already holds, the copies kept are the newest ones made: a name deleted
// as the oldest is not given again (it would sort oldest and be deleted next), and leftovers
// stamped in the future (a clock that was ahead) go before the copy just made.
TEST(GameDataFile, TheCopiesKeptAsideAreTheNewestMade) {
  const auto now = *engine::DateTime::FromParts(2026, 12, 25, 10, 15, 0);
  const std::string prefix = "GameData.dat.corrupt-";
  struct Case {
    const char* what;
    std::vector<std::string> leftovers;  // planted before, each holding its own name
    int moves;                           // copies made at `now`, "move 1", "move 2", ...
    std::vector<std::string> kept;       // what the kept copies hold, sorted
  };
  const std::vector<Case> cases = {
      {"five within one second", {}, 5, {"move 3", "move 4", "move 5"}},
      {"leftovers stamped in 2099",
       {"20990101T000000", "20991231T235959", "20991231T235959-7"},
       1,
       {"20991231T235959", "20991231T235959-7", "move 1"}},
      {"leftovers stamped in 2099, then several copies",
       {"20990101T000000", "20991231T235959", "20991231T235959-7"},
       4,
       {"move 2", "move 3", "move 4"}},
      {"a high repeat number this second", {"20261225T101500-41"}, 3, {"move 1", "move 2", "move 3"}},
      {"older copies", {"20261224T090000", "20261225T101459"}, 2, {"20261225T101459", "move 1", "move 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = dir / "GameData.dat";
    for (const auto& stamp : c.leftovers) savetest::WriteText(dir / (prefix + stamp), stamp);
    std::vector<std::string> given;
    for (int i = 1; i <= c.moves; ++i) {
      savetest::WriteText(path, "move " + std::to_string(i));
      const auto moved = GameDataFile::MoveAside(path, "corrupt", now);
      ASSERT_TRUE(moved) << moved.error();
      EXPECT_EQ(std::find(given.begin(), given.end(), *moved), given.end()) << *moved << " given twice";
      given.push_back(*moved);
      EXPECT_EQ(savetest::ReadText(*moved), "move " + std::to_string(i)) << "the copy just made stays";
    }
    std::vector<std::string> kept;
    for (const auto& name : FolderEntries(dir.path())) {
      if (name.rfind(prefix, 0) == 0) kept.push_back(savetest::ReadText(dir / name));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, c.kept);
  }
}

TEST(GameDataFile, FailedWritesLeaveTheOldFile) {
  ScratchDir dir;
  savetest::WriteText(dir / "plain-file", "");
  const auto underFile = GameDataFile::Write(dir / "plain-file/GameData.dat", Numbered(1));
  EXPECT_FALSE(underFile);
  EXPECT_NE(underFile.error().find("plain-file"), std::string::npos) << underFile.error();
  fs::remove(dir / "plain-file");

  // A folder where the file should be: the rename fails and the temporary file goes away.
  fs::create_directory(dir / "GameData.dat");
  const auto overFolder = GameDataFile::Write(dir / "GameData.dat", Numbered(1));
  EXPECT_FALSE(overFolder);
  EXPECT_FALSE(overFolder.error().empty());
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"GameData.dat"});
}

// The disk filling up mid-write, played by a file size limit in the helper process.
TEST(GameDataFile, WriteThatRunsOutOfSpaceKeepsTheOldRecord) {
  ScratchDir dir;
  const std::string path = dir / "GameData.dat";
  ASSERT_TRUE(GameDataFile::Write(path, Numbered(1)));
  testsupport::HelperProcess writer({"gamedata-full-disk", path});
  EXPECT_EQ(writer.ExitCode(), 0) << "the write should have failed and said so";
  EXPECT_EQ(GameDataFile::Read(path).record, Numbered(1));
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"GameData.dat"});
}

// A saving process killed at random moments: the file always holds the record saved last or
// the one being saved, never a mix or a cut.
TEST(GameDataFileCrash, KilledSaverLeavesThePreviousOrTheNextRecord) {
  ScratchDir dir;
  const std::string path = dir / "GameData.dat";
  ASSERT_TRUE(GameDataFile::Write(path, Numbered(0)));
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  int current = 0;
  int newerThanReported = 0;
  constexpr int kRounds = 400;
  for (int round = 0; round < kRounds; ++round) {
    testsupport::HelperProcess saver({"gamedata-save-loop", path, std::to_string(current)});
    int reported = current;
    ASSERT_TRUE(saver.KillAfterFirstReport(delayMicros(random), reported, "saver"));

    const auto read = GameDataFile::Read(path);
    ASSERT_TRUE(read.record) << "round " << round << ": " << read.message;
    const int found = read.record->miniMoregamesVersion;
    ASSERT_TRUE(found == reported || found == reported + 1)
        << "round " << round << ": " << found << " after " << reported;
    ASSERT_EQ(*read.record, Numbered(found)) << "round " << round;
    newerThanReported += found == reported + 1;
    current = found;
  }
  // Kills that landed inside a save leave its temporary file behind; with hundreds of rounds
  // some must have, or the test did not test.
  const auto entries = FolderEntries(dir.path());
  EXPECT_GT(entries.size(), 1u) << "no kill landed inside a save";
  EXPECT_GT(current, 0);
  std::cout << "[          ] " << current << " saves, " << entries.size() - 1 << " cut short, " << newerThanReported
            << " killed between the rename and the report\n";
}

}  // namespace
