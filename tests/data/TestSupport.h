#pragma once
// Helpers for the save-file tests: the formatter-written test files, the .NET formatter peer,
// child processes and scratch folders.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameData.h"

// Readable test failures: a record prints as its JSON form.
inline void PrintTo(const GameData& data, std::ostream* out) { *out << data.ToJson(); }

namespace savetest {

struct ProcessResult {
  int exitCode = -1;  // -1 when the program could not be started or did not exit normally
  std::string out;
  std::string err;
};

// Runs a program without a shell, in a UTF-8 locale (the peer prints texts in the locale's
// encoding), and collects what it prints.
ProcessResult Run(const std::vector<std::string>& argv);

// tests/data/nrbf: files the .NET formatter wrote, with their JSON forms.
std::filesystem::path VectorsDir();
// The command that runs the formatter peer (tests/data/peer) with `args`: Mono and the
// program compiled when the tests were built.
std::vector<std::string> PeerCommand(std::vector<std::string> args);

// Why the peer tests are skipped (Mono was not found when the build was configured, or
// DEADLANE_NO_PEER=1 is set), or empty when they run.
std::string PeerSkipReason();
// Empty when the peer runs; otherwise why not.
std::string PeerProblem();

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::filesystem::path& path, const std::string& text);

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace savetest

#define REQUIRE_PEER()                                                            \
  do {                                                                            \
    const std::string skip = ::savetest::PeerSkipReason();                        \
    if (!skip.empty()) GTEST_SKIP() << skip;                                      \
    const std::string problem = ::savetest::PeerProblem();                        \
    ASSERT_TRUE(problem.empty()) << "the formatter peer cannot run: " << problem; \
  } while (false)
