// The game killed at random moments (SIGKILL, no quit hooks) on one data folder, round after
// round: the stored level never falls behind a level the run's log showed completed more than
// a second before the kill. And options set on the options page a moment before a kill are
// there for the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "tests/support/Program.h"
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

// The options page keeps what it sets at once: the music turned down, the effects muted and
// the language chosen, then the game killed well within the store's usual second of
// write-behind. The file holds all three and the next start reads in the chosen language.
TEST_F(KillLoopTest, OptionsSetAMomentBeforeAKillAreThereForTheNextStart) {
  std::filesystem::create_directories(dataDir_);
  // A device without the store: no subscription offer opens over the menu.
  std::ofstream(dataDir_ / "store.json") << R"({"failure":"PurchasingUnavailable"})";
  const std::vector<std::string> offline = {
      "--headless",          "--data-dir",      dataDir_.string(),           "--probe-url",
      "http://127.0.0.1:9/", "--base-data-url", "http://127.0.0.1:9/c.json", "--time-url",
      "http://127.0.0.1:9/t"};
  std::vector<std::string> args = offline;
  // Real time: the write-behind's second is a second of the clock the kill is timed by.
  args.insert(args.end(), {"--seconds", "100000", "--inject",
                           "0.3 click-on OptionsButton; 0.5 click-on OptionsMusicDown; 0.7 click-on "
                           "OptionsEffectsMute; 0.9 click-on OptionsLanguageTab; 1.1 click-on OptionsLanguage_2"});
  {
    testsupport::RunningProgram game(kGame, args);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.WaitForLine("options: LanguageIndex 2", 30)) << "the language was not chosen";
    ASSERT_FALSE(game.WaitForEnd(0.25)) << "the game ended by itself";
    game.Kill();
  }
  std::string text;
  ASSERT_TRUE(engine::AtomicFile::Read((dataDir_ / "playerprefs.json").string(), text)) << "nothing was kept";
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  ASSERT_TRUE(doc.is_object());
  struct Kept {
    const char* key;
    int value;
  };
  for (const Kept k : {Kept{"MusicVolume", 60}, Kept{"EffectsMuted", 1}, Kept{"LanguageIndex", 2}}) {
    ASSERT_TRUE(doc.contains(k.key)) << k.key << " was lost";
    EXPECT_EQ(doc[k.key]["value"], k.value) << k.key;
  }

  const auto report = dataDir_ / "frame.json";
  std::vector<std::string> again = offline;
  again.insert(again.end(), {"--fast", "--seconds", "1", "--frame-report", report.string()});
  const auto run = testsupport::RunProgram(kGame, again);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::ifstream in(report);
  const auto frame = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(frame.is_object()) << run.output;
  std::string language;
  for (const auto& e : frame["elements"]) {
    if (e["object"] == "LanguageButtonText") language = e["text"].get<std::string>();
  }
  EXPECT_EQ(language, "Sprache") << "the next start is in German";
}

}  // namespace
