#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/runtime/AppOptions.h"
#include "app/runtime/RunStats.h"
#include "app/runtime/Runner.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/physics/Physics.h"
#include "game/GameManager.h"
#include "tests/support/EngineFixture.h"

namespace {

class AutoplayTest : public EngineTest {
 protected:
  // The second argument is the number of levels after which the run ends itself; 0 sets no such
  // limit, and the 600 seconds then bound it. Saves go to the fixture's data folder.
  AppOptions Options(PilotMode pilot, int levels) {
    AppOptions o;
    o.headless = true;
    o.fast = true;
    o.autoplay = true;
    o.pilot = pilot;
    o.levels = levels;
    o.seconds = 600.0;
    o.dataDir = dataDir_.string();
    o.assetRoot = DEADLANE_SOURCE_DIR;
    // Nothing listens here: start-up falls back to the asset document and device time at once.
    o.probeUrl = o.baseDataUrl = o.timeUrl = "http://127.0.0.1:9/";
    return o;
  }
  // The order matters: the options are in place and the random generator is seeded before the
  // first scene loads, so whatever that load draws already follows the seed.
  nlohmann::json Run(const AppOptions& o) {
    Runner::Configure(o);
    RunStats::Install();
    engine::Random::InitState(o.seed);
    engine::SceneManager::LoadSceneNow(0);
    Runner::Loop(o);
    // As the program does: the quit's saves, then the summary of what the disk holds.
    engine::Engine::Quit();
    return nlohmann::json::parse(Runner::Summary());
  }
};

TEST_F(AutoplayTest, PilotCompletesTheFirstLevelFromAFreshDataFolder) {
  nlohmann::json s = Run(Options(PilotMode::Drive, 1));
  EXPECT_TRUE(engine::Application::quitRequested());
  EXPECT_EQ(s["levels_completed"], 1);
  EXPECT_EQ(s["levels_failed"], 0);
  EXPECT_EQ(s["level"], 1);
  EXPECT_GT(s["kills"].get<int>(), 0);
  EXPECT_GE(s["distance"].get<double>(), 0.6);
  EXPECT_GT(s["bullets"].get<int>(), 0) << "the pilot shoots its way through";
  EXPECT_GT(s["kills_completed"].get<int>(), 0);
  EXPECT_EQ(s["coins"], 50 * s["kills_completed"].get<int>()) << "the complete page paid the level's kills";
  EXPECT_EQ(s["scene"], "GamePlay");
  EXPECT_TRUE(s.contains("internet") && s.contains("server_time"));
}

TEST_F(AutoplayTest, ACrashIntoTrafficIsAFailedLevel) {
  nlohmann::json s = Run(Options(PilotMode::Crash, 1));
  EXPECT_EQ(s["levels_failed"], 1);
  EXPECT_EQ(s["levels_completed"], 0);
  // The level ended on the road, short of the finish, and counts for nothing: the same level
  // on disk, no complete page's pay for the kills made before the crash.
  EXPECT_EQ(s["level"], 1);
  EXPECT_EQ(s["stored_level"], 1);
  EXPECT_GT(s["kills"].get<int>(), 0);
  EXPECT_EQ(s["kills_completed"], 0);
  EXPECT_EQ(s["coins"], 0);
  EXPECT_GT(s["distance"].get<double>(), 0.0);
  EXPECT_LT(s["distance"].get<double>(), 0.6) << "the pilot that drives on reaches 0.6 and more";
}

TEST_F(AutoplayTest, WithoutALimitThePilotPlaysLevelAfterLevelThroughThePages) {
  AppOptions o = Options(PilotMode::Drive, 0);
  o.seconds = 240.0;
  nlohmann::json s = Run(o);
  // Run calls Engine::Quit in either case; this flag tells a run that reached its level limit from
  // one that ran out of time.
  EXPECT_FALSE(engine::Application::quitRequested()) << "the run ends with its time";
  const int completed = s["levels_completed"].get<int>();
  EXPECT_GE(completed, 2);
  EXPECT_EQ(s["level"], 1 + completed);
  EXPECT_EQ(s["stored_level"], 1 + completed);
  EXPECT_EQ(s["coins"], 50 * s["kills_completed"].get<int>());
}

TEST_F(AutoplayTest, OfflineTheFailedPagesVideoOfferPassesAndThePilotRetries) {
  nlohmann::json s = Run(Options(PilotMode::Crash, 2));
  EXPECT_EQ(s["levels_failed"], 2);
  EXPECT_EQ(s["fail_video_tries"], 3) << "pressed again while no video comes, a few times in the run";
  EXPECT_EQ(s["rewarded_videos"], 0) << "no video without a connection";
  EXPECT_EQ(s["level"], 1);
  EXPECT_EQ(s["coins"], 0);
}

// Takes a census of each GamePlay load and compares the later ones with the first; an object
// surviving a reload would raise a count.
TEST_F(AutoplayTest, LevelReloadsLeaveNothingBehind) {
  struct Census {
    std::size_t active, persistent;
    int simulated;
  };
  std::vector<Census> atStart;
  int framesSinceLoad = -1;
  // Both handlers are connected before Run, which loads the first scene itself.
  auto loaded = engine::SceneManager::sceneLoaded().Connect([&](engine::Scene& scene) {
    if (scene.name() == "GamePlay") framesSinceLoad = 0;
  });
  auto frames = engine::Engine::OnEndOfFrame().Connect([&] {
    // -1 means no level has loaded yet. After a load the count goes 1, 2, 3 and the census is
    // taken at 3; it then climbs on, so each load is recorded once.
    if (framesSinceLoad < 0 || ++framesSinceLoad != 3) return;
    atStart.push_back({engine::SceneManager::GetActiveScene().objects().size(),
                       engine::SceneManager::PersistentScene().objects().size(),
                       engine::Physics::SimulatedObjectCount()});
  });
  nlohmann::json s = Run(Options(PilotMode::Crash, 3));
  EXPECT_EQ(s["levels_failed"], 3);
  ASSERT_EQ(atStart.size(), 3u);
  for (std::size_t i = 1; i < atStart.size(); ++i) {
    EXPECT_EQ(atStart[i].active, atStart[0].active);
    EXPECT_EQ(atStart[i].persistent, atStart[0].persistent);
    EXPECT_EQ(atStart[i].simulated, atStart[0].simulated);
  }
}

}  // namespace
