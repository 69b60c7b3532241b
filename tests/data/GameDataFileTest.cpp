#include "data/GameDataFile.h"
#include "data/GameDataNrbfWriter.h"

#include "Numbered.h"
#include "TestSupport.h"
#include "tests/support/Helper.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        std::string error;
        ASSERT_TRUE(GameDataFile::Write(path, Numbered(k), &error)) << error;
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
        struct stat st {};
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
    auto big = good;
    big.resize(GameDataFile::kMaxFileSize + 1);
    savetest::WriteBytes(dir / "big.dat", big);
    fs::create_directory(dir / "folder.dat");
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);  // opening a pipe must not wait for a writer

    const struct {
        const char* name;
        Status status;
    } cases[] = {{"absent.dat", Status::Missing},      {"cut.dat", Status::Truncated}, {"foreign.dat", Status::ForeignClass},
                 {"text.dat", Status::Corrupt},        {"big.dat", Status::Corrupt},   {"folder.dat", Status::Unreadable},
                 {"pipe.dat", Status::Unreadable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = GameDataFile::Read(dir / c.name);
        EXPECT_FALSE(read.record);
        EXPECT_EQ(read.status, c.status);
        EXPECT_NE(read.message.find(c.name), std::string::npos) << read.message;
    }
}

TEST(GameDataFile, FailedWritesLeaveTheOldFile) {
    ScratchDir dir;
    std::string error;
    savetest::WriteText(dir / "plain-file", "");
    EXPECT_FALSE(GameDataFile::Write(dir / "plain-file/GameData.dat", Numbered(1), &error));
    EXPECT_NE(error.find("plain-file"), std::string::npos) << error;
    fs::remove(dir / "plain-file");

    // A folder where the file should be: the rename fails and the temporary file goes away.
    fs::create_directory(dir / "GameData.dat");
    error.clear();
    EXPECT_FALSE(GameDataFile::Write(dir / "GameData.dat", Numbered(1), &error));
    EXPECT_FALSE(error.empty());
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
        ASSERT_TRUE(saver.started());
        int reported = current, k = 0;
        ASSERT_TRUE(saver.Next(k)) << "the saver did not start";
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        saver.Kill();
        const int status = saver.Wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << WEXITSTATUS(status);
        while (saver.Next(k)) reported = k;

        const auto read = GameDataFile::Read(path);
        ASSERT_TRUE(read.record) << "round " << round << ": " << read.message;
        const int found = read.record->miniMoregamesVersion;
        ASSERT_TRUE(found == reported || found == reported + 1) << "round " << round << ": " << found << " after " << reported;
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
