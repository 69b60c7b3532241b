// The preference store under a killed process and a full disk: the file always holds a whole
// store, the one saved last or the one being saved, and no value is lost.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/AtomicFile.h"
#include "engine/PlayerPrefs.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Store k of a sequence: the padding's length changes with k, so a cut file or a mix of two
// cannot pass for either.
void Fill(int k) {
  PlayerPrefs::SetInt("Round", k);
  PlayerPrefs::SetFloat("Half", static_cast<float>(k) / 2.0f);
  PlayerPrefs::SetString("Pad", std::string(static_cast<std::size_t>((k * 7919) % 3000), static_cast<char>('a' + k % 26)));
  PlayerPrefs::SetInt("Currency", 1000);  // a value every store holds
}

bool Holds(int k) {
  return PlayerPrefs::GetInt("Round", -1) == k && PlayerPrefs::GetFloat("Half", -1) == static_cast<float>(k) / 2.0f &&
         PlayerPrefs::GetString("Pad", "?") ==
             std::string(static_cast<std::size_t>((k * 7919) % 3000), static_cast<char>('a' + k % 26)) &&
         PlayerPrefs::GetInt("Currency") == 1000;
}

std::size_t Entries(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

class PlayerPrefsCrashTest : public EngineTest {};

TEST_F(PlayerPrefsCrashTest, KilledSaverLeavesThePreviousOrTheNextStore) {
  Fill(0);
  ASSERT_TRUE(PlayerPrefs::Save());
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  int current = 0;
  constexpr int kRounds = 300;
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      for (int k = current + 1;; ++k) {
        Fill(k);
        if (!PlayerPrefs::Save()) ::_exit(2);
        // Reported only once the save has returned.
        if (::write(fds[1], &k, sizeof k) != sizeof k) ::_exit(3);
      }
    }
    ::close(fds[1]);
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << WEXITSTATUS(status);
    int reported = current, k = 0;
    while (::read(fds[0], &k, sizeof k) == sizeof k) reported = k;
    ::close(fds[0]);

    logs_.clear();
    PlayerPrefs::Unload();
    const int found = PlayerPrefs::GetInt("Round", -1);
    ASSERT_FALSE(Logged("preference store unreadable")) << "round " << round;
    ASSERT_TRUE(found == reported || found == reported + 1) << "round " << round << ": " << found << " after " << reported;
    ASSERT_TRUE(Holds(found)) << "round " << round;
    current = found;
  }
  // Kills inside a save leave its temporary file; with this many rounds some must have landed.
  EXPECT_GT(Entries(dataDir_), 1u) << "no kill landed inside a save";
  std::cout << "[          ] " << current << " saves, " << Entries(dataDir_) - 1 << " cut short\n";

  // The next run finds them older than itself and clears them, and only them: not a temporary
  // written since it started (a save under way) nor a file of another pattern.
  const std::filesystem::path store = PlayerPrefs::FilePath();
  for (const auto& entry : std::filesystem::directory_iterator(dataDir_))
    if (entry.path() != store)
      std::filesystem::last_write_time(entry.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const std::filesystem::path fresh = dataDir_ / ".playerprefs.json.AbC123", other = dataDir_ / ".playerprefs.json.bak";
  { std::ofstream(fresh) << "{"; }
  { std::ofstream(other) << "{"; }
  std::filesystem::last_write_time(other, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  PlayerPrefs::Unload();
  EXPECT_TRUE(Holds(PlayerPrefs::GetInt("Round", -1)));
  EXPECT_EQ(Entries(dataDir_), 3u);
  EXPECT_TRUE(std::filesystem::exists(fresh));
  EXPECT_TRUE(std::filesystem::exists(other));
}

// The disk filling up, played by a file size limit in a child process: the save fails and
// says so, the file keeps the old store, the values stay in memory, and the next save once
// there is room again writes them all.
TEST_F(PlayerPrefsCrashTest, FullDiskLosesNoValue) {
  Fill(1);
  ASSERT_TRUE(PlayerPrefs::Save());
  std::string before;
  ASSERT_TRUE(AtomicFile::Read(PlayerPrefs::FilePath(), before));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit full = saved;
    full.rlim_cur = 512;  // below the store's size
    ::setrlimit(RLIMIT_FSIZE, &full);
    Fill(2);
    PlayerPrefs::SetString("player_name", "Ada");
    const bool failed = !PlayerPrefs::Save();
    std::string after;
    const bool oldKept = AtomicFile::Read(PlayerPrefs::FilePath(), after) && after == before;
    const bool inMemory = Holds(2) && PlayerPrefs::GetString("player_name") == "Ada";
    ::setrlimit(RLIMIT_FSIZE, &saved);
    const bool savedLater = PlayerPrefs::Save();
    ::_exit((failed ? 0 : 1) | (oldKept ? 0 : 2) | (inMemory ? 0 : 4) | (savedLater ? 0 : 8));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the full save reported success, 2: the old file changed, "
                                       "4: values were lost from memory, 8: the save with room again failed";
  PlayerPrefs::Unload();
  EXPECT_TRUE(Holds(2));
  EXPECT_EQ(PlayerPrefs::GetString("player_name"), "Ada");
  EXPECT_EQ(Entries(dataDir_), 1u) << "a failed save leaves no temporary file";
}

}  // namespace
