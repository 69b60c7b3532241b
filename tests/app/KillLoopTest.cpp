// The game killed at random moments (SIGKILL, no quit hooks) on one data folder, round after
// round: the stored level never falls behind a level the run's log showed completed more than
// a second before the kill.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "tests/support/RunningProgram.h"

namespace {

const std::string kGame = DEADLANE_BINARY_DIR "/app/deadlane";

// The level the preference store's file holds; nothing when it has none or cannot be read.
std::optional<int> StoredLevel(const std::filesystem::path& folder) {
  std::string text;
  if (!engine::AtomicFile::Read((folder / "playerprefs.json").string(), text)) return std::nullopt;
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("CurrentLevel")) return std::nullopt;
  const auto& entry = doc["CurrentLevel"];
  if (!entry.is_object() || !entry.contains("value") || !entry["value"].is_number_integer()) return std::nullopt;
  return entry["value"].get<int>();
}

void StoreLevel(const std::filesystem::path& folder, int level) {
  std::string text;
  ASSERT_TRUE(engine::AtomicFile::Read((folder / "playerprefs.json").string(), text));
  auto doc = nlohmann::json::parse(text, nullptr, false);
  ASSERT_TRUE(doc.is_object());
  doc["CurrentLevel"] = {{"type", "int"}, {"value", level}};
  ASSERT_TRUE(engine::AtomicFile::Write((folder / "playerprefs.json").string(), doc.dump(1) + "\n"));
}

class KillLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dataDir_ =
        std::filesystem::temp_directory_path() / ("deadlane-kill-" + std::to_string(rd()) + std::to_string(rd()));
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  std::filesystem::path dataDir_;
};

TEST_F(KillLoopTest, AKilledGameLosesNoLevelCompletedASecondBeforeTheKill) {
  // DEADLANE_KILL_ROUNDS sets the rounds for a longer run by hand.
  int rounds = 25;
  if (const char* env = std::getenv("DEADLANE_KILL_ROUNDS")) rounds = std::max(1, std::atoi(env));
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> killAt(0.4, 2.6);
  const std::regex completed(R"(level (\d+) completed, stored level (\d+))");
  // Later levels are longer; the store is set back before they make a round too short for one.
  constexpr int kSetBackFrom = 9;

  int stored = 0, checkedRounds = 0, roundsWithLoss = 0, worstLoss = 0, levelsSeen = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const double at = killAt(random);
    int expected = stored;  // what was on disk before this run never goes back
    int lastShown = stored;
    {
      testsupport::RunningProgram game(
          kGame, {"--headless", "--autoplay", "--fast", "--seconds", "100000", "--seed", std::to_string(round),
                  "--data-dir", dataDir_.string(), "--probe-url", "http://127.0.0.1:9/", "--base-data-url",
                  "http://127.0.0.1:9/c.json", "--time-url", "http://127.0.0.1:9/t"});
      ASSERT_TRUE(game.started());
      ASSERT_FALSE(game.WaitForEnd(at)) << "the game ended by itself";
      const double killedAt = game.SecondsSinceStart();
      game.Kill();
      for (const auto& line : game.Lines()) {
        std::smatch m;
        if (!std::regex_search(line.text, m, completed)) continue;
        const int level = std::stoi(m[2].str());
        ++levelsSeen;
        lastShown = std::max(lastShown, level);
        if (line.at < killedAt - 1.0) expected = std::max(expected, level);
      }
    }
    const std::optional<int> found = StoredLevel(dataDir_);
    if (expected == 0 && !found) continue;  // killed before the first store
    ASSERT_TRUE(found.has_value()) << "the preference store lost its level";
    EXPECT_GE(*found, expected) << "a level completed more than a second before the kill was lost";
    ++checkedRounds;
    const int lost = std::max(0, lastShown - *found);
    roundsWithLoss += lost > 0;
    worstLoss = std::max(worstLoss, lost);
    stored = *found;
    if (stored >= kSetBackFrom) {
      StoreLevel(dataDir_, 1);
      stored = 1;
    }
  }
  EXPECT_GT(levelsSeen, 0) << "no round completed a level: the loop checked nothing";
  std::cout << "[          ] " << rounds << " rounds, " << checkedRounds << " checked, " << levelsSeen
            << " levels completed; rounds that lost a shown level: " << roundsWithLoss
            << ", most levels lost: " << worstLoss << "\n";
}

}  // namespace
