// Files written in place (the log, event records, the lock file's process id) stay inside
// their folder: real files, links and pipes in a scratch folder, and a file outside it that
// must never change.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/AtomicFile.h"
#include "engine/InPlaceFile.h"
#include "engine/Log.h"
#include "engine/RotatingFileSink.h"

namespace fs = std::filesystem;
using engine::InPlaceFile;
using engine::Log;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class InPlaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("deadlane-inplace-" + std::to_string(rd()) + std::to_string(rd()));
    folder_ = root_ / "data";
    fs::create_directories(folder_);
    fs::create_directories(root_ / "outside");
    outside_ = root_ / "outside" / "precious.txt";
    WriteText(outside_, kPrecious);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  static constexpr const char* kPrecious = "the player's own file\n";
  fs::path root_;
  fs::path folder_;
  fs::path outside_;
};

TEST_F(InPlaceFileTest, OnlyAPlainFileOfTheFolderIsWrittenAndNothingThroughALink) {
  using Mode = InPlaceFile::Mode;
  struct Case {
    const char* what;
    std::function<void(const fs::path& f, const fs::path& outside)> plant;
    Mode mode;
    const char* says;      // "" when it opens
    const char* contents;  // what "f" holds after "new\n" was written, when it opens
  };
  const std::vector<Case> cases = {
      {"a new file", [](const fs::path&, const fs::path&) {}, Mode::Append, "", "new\n"},
      {"an existing file, appended", [](const fs::path& f, const fs::path&) { WriteText(f, "old\n"); }, Mode::Append,
       "", "old\nnew\n"},
      {"an existing file, written anew", [](const fs::path& f, const fs::path&) { WriteText(f, "old and long\n"); },
       Mode::Truncate, "", "new\n"},
      {"a symbolic link to an outside file, appended",
       [](const fs::path& f, const fs::path& outside) { fs::create_symlink(outside, f); }, Mode::Append,
       "is a symbolic link", nullptr},
      {"a symbolic link to an outside file, written anew",
       [](const fs::path& f, const fs::path& outside) { fs::create_symlink(outside, f); }, Mode::Truncate,
       "is a symbolic link", nullptr},
      {"a symbolic link to a file not there yet",
       [](const fs::path& f, const fs::path& outside) { fs::create_symlink(outside.parent_path() / "made.txt", f); },
       Mode::Append, "is a symbolic link", nullptr},
      {"a hard link to an outside file, appended",
       [](const fs::path& f, const fs::path& outside) { fs::create_hard_link(outside, f); }, Mode::Append, "2 links",
       nullptr},
      {"a hard link to an outside file, written anew",
       [](const fs::path& f, const fs::path& outside) { fs::create_hard_link(outside, f); }, Mode::Truncate, "2 links",
       nullptr},
      {"a folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f); }, Mode::Append, "cannot open",
       nullptr},
      {"a pipe nobody reads", [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       Mode::Append, "not a regular file", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path f = folder_ / "f";
    c.plant(f, outside_);
    auto opened = InPlaceFile::Open(f.string(), c.mode);
    if (*c.says == '\0') {
      ASSERT_TRUE(opened) << opened.error();
      EXPECT_TRUE(InPlaceFile::WriteAll(*opened, "new\n", 4));
      ::close(*opened);
      EXPECT_EQ(ReadText(f), c.contents);
    } else {
      ASSERT_FALSE(opened);
      EXPECT_NE(opened.error().find(c.says), std::string::npos) << opened.error();
      EXPECT_NE(opened.error().find(f.string()), std::string::npos) << opened.error();
    }
    EXPECT_EQ(ReadText(outside_), kPrecious);
    EXPECT_FALSE(fs::exists(outside_.parent_path() / "made.txt"));
    std::error_code ec;
    fs::remove_all(f, ec);
  }
  // A folder that is not there is said as such, for the caller to make it.
  auto missing = InPlaceFile::Open((folder_ / "no-folder" / "f").string(), Mode::Append);
  ASSERT_FALSE(missing);
  EXPECT_EQ(errno, ENOENT);
}

// Files replaced whole (the save file, the preference store, the store's file, the creatives,
// the cloud folder's files) go through AtomicFile, whose rename replaces a link in the name's
// place by the new file: the file outside is neither written nor made.
TEST_F(InPlaceFileTest, AFileWrittenWholeReplacesALinkInsteadOfWritingThroughIt) {
  enum class Link { Symbolic, Hard, Dangling };
  const Link links[] = {Link::Symbolic, Link::Hard, Link::Dangling};
  const fs::path made = outside_.parent_path() / "made.txt";
  for (const bool ifChanged : {false, true}) {
    for (const Link link : links) {
      SCOPED_TRACE(std::string(ifChanged ? "WriteIfChanged, " : "Write, ") + (link == Link::Symbolic ? "a symbolic link"
                                                                              : link == Link::Hard
                                                                                  ? "a hard link"
                                                                                  : "a dangling link"));
      const fs::path f = folder_ / "f";
      if (link == Link::Hard) {
        fs::create_hard_link(outside_, f);
      } else {
        fs::create_symlink(link == Link::Symbolic ? outside_ : made, f);
      }
      const auto written = ifChanged ? engine::AtomicFile::WriteIfChanged(f.string(), "new\n")
                                     : engine::AtomicFile::Write(f.string(), "new\n");
      ASSERT_TRUE(written) << written.error();
      EXPECT_FALSE(fs::is_symlink(f));
      EXPECT_EQ(fs::hard_link_count(f), 1u);
      EXPECT_EQ(ReadText(f), "new\n");
      EXPECT_EQ(ReadText(outside_), kPrecious);
      EXPECT_FALSE(fs::exists(made));
      fs::remove(f);
    }
  }
}

// The log file is opened the same way: planted links leave the outside file as it was, both at
// the start and when the full file takes the previous one's name.
TEST_F(InPlaceFileTest, TheLogFileIsNeverWrittenThroughALink) {
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  Log::SetConsoleStream(console);
  const auto shown = [&] {
    Log::Flush();
    std::fflush(console);
    std::rewind(console);
    std::string text;
    for (int c; (c = std::fgetc(console)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  };

  const fs::path log = folder_ / "deadlane.log";
  fs::create_symlink(outside_, log);
  EXPECT_FALSE(Log::OpenFile(log.string()));
  Log::Info("not for the outside file");
  const std::string said = shown();
  EXPECT_NE(said.find(log.string() + " is a symbolic link"), std::string::npos) << said;
  EXPECT_NE(said.find("logging to the console only"), std::string::npos) << said;
  EXPECT_EQ(ReadText(outside_), kPrecious);
  fs::remove(log);

  // The previous file's name taken by a link: the rotation's rename replaces the link.
  const fs::path previous = folder_ / "deadlane.1.log";
  EXPECT_EQ(engine::RotatingFileSink::RotatedName(log.string()), previous.string());
  fs::create_symlink(outside_, previous);
  ASSERT_TRUE(Log::OpenFile(log.string(), 512));
  Log::SetConsole(false);
  for (int i = 0; i < 40; ++i) Log::Info("line " + std::to_string(i) + " of a log that fills up");
  Log::SetConsole(true);
  Log::CloseFile();
  EXPECT_EQ(ReadText(outside_), kPrecious);
  EXPECT_FALSE(fs::is_symlink(previous));
  EXPECT_NE(ReadText(previous).find("of a log that fills up"), std::string::npos);
  EXPECT_LE(fs::file_size(log), 512u);

  Log::SetConsoleStream(nullptr);
  std::fclose(console);
}

TEST(RotatingFileSink, TheFullFileTakesANumberBeforeItsExtension) {
  const struct {
    const char* path;
    const char* rotated;
  } cases[] = {
      {"/d/deadlane.log", "/d/deadlane.1.log"},
      {"/d/archive.tar.log", "/d/archive.tar.1.log"},
      {"/d/plain", "/d/plain.1"},
      {"/d/.hidden", "/d/.hidden.1"},
      {"/d.dir/plain", "/d.dir/plain.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::RotatingFileSink::RotatedName(c.path), c.rotated) << c.path;
}

}  // namespace
