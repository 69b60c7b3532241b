// Whole-file reads and writes of the data folder: a write replaces the file in one step and
// leaves nothing behind, and a read takes only a regular file and never waits.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "engine/AtomicFile.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class AtomicFileTest : public EngineTest {};

TEST_F(AtomicFileTest, AtomicWriteLeavesNoTemporaryFilesAndFailsCleanly) {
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

// A pipe, folder or device in a file's place is not read, and reading it does not wait.
TEST_F(AtomicFileTest, WholeFileReadsTakeOnlyRegularFilesAndNeverBlock) {
  const std::string pipe = (dataDir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string text = "kept";
  for (const std::string& path : {pipe, dataDir_.string(), std::string("/dev/null"), (dataDir_ / "absent").string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(AtomicFile::Read(path, text));
    EXPECT_EQ(text, "kept");
  }
}

}  // namespace
