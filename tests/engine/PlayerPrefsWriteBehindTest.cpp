// The preference store's write-behind: a change reaches the disk about a second of real time
// after it, once per burst, paused or not; scene loads write at once; a failed write is tried
// again; and the worker never lays an older copy over a newer one.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class PlayerPrefsWriteBehindTest : public EngineTest {
 protected:
  // What a fresh start would read back: the copies handed to the writer are finished, the
  // changes not yet handed over are dropped.
  std::optional<int> StoredAfterUnload(const std::string& key) {
    PlayerPrefs::Unload();
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    return PlayerPrefs::GetInt(key);
  }
};

TEST_F(PlayerPrefsWriteBehindTest, AChangeIsOnDiskASecondOfRealTimeLaterOncePerBurst) {
  constexpr float kDt = 0.05f;
  struct Case {
    const char* what;
    float timeScale;
    int changingFrames;  // the counter is set before each of these frames
    int frames;
    std::optional<int> stored;
  };
  const Case cases[] = {
      {"one change, 0.9 s later: not yet", 1.0f, 1, 18, std::nullopt},
      {"one change, 1 s later: written", 1.0f, 1, 20, 0},
      {"paused by a time scale of zero: real time still counts", 0.0f, 1, 20, 0},
      {"a change every frame for 0.9 s: nothing yet", 1.0f, 18, 18, std::nullopt},
      {"a change every frame for 1.5 s: the burst's first second in one write", 1.0f, 30, 30, 19},
      {"a change every frame for 2.5 s: a write each second, not postponed", 1.0f, 50, 50, 39},
      {"changes stop at 1.5 s: the rest a second after they began", 1.0f, 30, 40, 29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::Reset();
    std::filesystem::remove(PlayerPrefs::FilePath());
    Time::SetTimeScale(c.timeScale);
    for (int i = 0; i < c.frames; ++i) {
      if (i < c.changingFrames) PlayerPrefs::SetInt("n", i);
      Engine::Frame(kDt);
    }
    EXPECT_EQ(StoredAfterUnload("n"), c.stored);
  }
}

TEST_F(PlayerPrefsWriteBehindTest, ASceneLoadWritesAtOnce) {
  SceneManager::SetBuildOrder({{"First", [](Scene&) {}}, {"Second", [](Scene&) { PlayerPrefs::SetInt("built", 2); }}});
  SceneManager::LoadSceneNow(0);
  PlayerPrefs::SetInt("CurrentLevel", 4);
  SceneManager::LoadScene(1);
  Engine::Frame(0.01f);
  EXPECT_EQ(StoredAfterUnload("CurrentLevel"), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("built"), 2) << "what the loaded scene stores belongs to the same write";
}

TEST_F(PlayerPrefsWriteBehindTest, AFailedWriteIsSaidOnceAndTriedAgainUntilItLands) {
  PlayerPrefs::SetInt("Currency", 500);
  // A folder where the file belongs: every rename over it fails.
  std::filesystem::create_directories(PlayerPrefs::FilePath());
  // Each frame waits for the worker, so its results are in before the next frame looks.
  auto play = [](float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) {
      Engine::Frame(0.05f);
      PlayerPrefs::WaitForWrites();
    }
  };
  play(3.5f);
  int errors = 0;
  for (const auto& [level, message] : logs_)
    errors += level == LogLevel::Error && message.find("preference store not saved") == 0;
  EXPECT_EQ(errors, 1) << "the same failure every second is said once";
  EXPECT_TRUE(PlayerPrefs::SavePending());

  std::filesystem::remove(PlayerPrefs::FilePath());
  play(1.1f);
  EXPECT_TRUE(Logged("preference store saved again"));
  EXPECT_EQ(StoredAfterUnload("Currency"), 500);
}

TEST_F(PlayerPrefsWriteBehindTest, ASaveIsNeverOvertakenByAnOlderCopy) {
  // Background copies and direct saves interleaved: whatever the worker still holds when a
  // save returns is older and must not land after it.
  for (int i = 1; i <= 150; ++i) {
    PlayerPrefs::SetString("pad", std::string(static_cast<std::size_t>(i * 37 % 4000), 'x'));
    PlayerPrefs::SetInt("n", i);
    if (i % 5 == 0) {
      ASSERT_TRUE(PlayerPrefs::Save());
      std::string text;
      ASSERT_TRUE(AtomicFile::Read(PlayerPrefs::FilePath(), text));
      ASSERT_NE(text.find("\"value\": " + std::to_string(i) + "\n"), std::string::npos) << "save " << i;
    } else {
      PlayerPrefs::SaveInBackground();
    }
  }
  PlayerPrefs::SetInt("n", 151);
  PlayerPrefs::SaveInBackground();
  EXPECT_EQ(StoredAfterUnload("n"), 151);
  EXPECT_FALSE(PlayerPrefs::SavePending());
}

}  // namespace
