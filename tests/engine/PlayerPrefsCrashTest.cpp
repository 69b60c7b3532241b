// The preference store under a killed process and a full disk: the file always holds a whole
// store, the one saved last or the one being saved, and no value is lost.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>

#include "engine/PlayerPrefs.h"
#include "tests/engine/PrefsRounds.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Helper.h"

using namespace engine;
using prefsrounds::Fill;
using prefsrounds::Holds;

namespace {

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
  std::set<std::string> cutShort;
  constexpr int kRounds = 300;
  for (int round = 0; round < kRounds; ++round) {
    testsupport::HelperProcess saver({"prefs-save-loop", dataDir_.string(), std::to_string(current)});
    int reported = current;
    ASSERT_TRUE(saver.KillAfterFirstReport(delayMicros(random), reported, "saver"));

    logs_.clear();
    PlayerPrefs::Unload();
    const int found = PlayerPrefs::GetInt("Round", -1);
    ASSERT_FALSE(Logged("preference store unreadable")) << "round " << round;
    ASSERT_TRUE(found == reported || found == reported + 1)
        << "round " << round << ": " << found << " after " << reported;
    ASSERT_TRUE(Holds(found)) << "round " << round;
    current = found;
    // Each saver clears the temporaries of the runs before it, so they are counted as they come.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_))
      if (entry.path() != PlayerPrefs::FilePath()) cutShort.insert(entry.path().filename().string());
  }
  // Kills inside a save leave its temporary file; with this many rounds some must have landed.
  EXPECT_GT(cutShort.size(), 0u) << "no kill landed inside a save";
  std::cout << "[          ] " << current << " saves, " << cutShort.size() << " cut short\n";

  // The next run finds them older than itself and clears them, and only them: not a temporary
  // written since it started (a save under way) nor a file of another pattern.
  const std::filesystem::path store = PlayerPrefs::FilePath();
  for (const auto& entry : std::filesystem::directory_iterator(dataDir_))
    if (entry.path() != store)
      std::filesystem::last_write_time(entry.path(),
                                       std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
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

// The disk filling up, played by a file size limit in the helper process: the save fails and
// says so, the file keeps the old store, the values stay in memory, and the next save once
// there is room again writes them all.
TEST_F(PlayerPrefsCrashTest, FullDiskLosesNoValue) {
  Fill(1);
  ASSERT_TRUE(PlayerPrefs::Save());
  testsupport::HelperProcess saver({"prefs-full-disk", dataDir_.string()});
  EXPECT_EQ(saver.ExitCode(), 0) << "1: the full save reported success, 2: the old file changed, "
                                    "4: values were lost from memory, 8: the save with room again failed, "
                                    "16: the store was unreadable";
  PlayerPrefs::Unload();
  EXPECT_TRUE(Holds(2));
  EXPECT_EQ(PlayerPrefs::GetString("player_name"), "Ada");
  EXPECT_EQ(Entries(dataDir_), 1u) << "a failed save leaves no temporary file";
}

}  // namespace
