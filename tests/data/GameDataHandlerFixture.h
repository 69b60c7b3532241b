#pragma once
// The save-file handler on a fresh engine, for its tests and for the test helper program that
// plays the game under another account.

#include <optional>
#include <string>

#include "data/GameData.h"
#include "data/GameDataFile.h"
#include "data/GameDataHandler.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "hub/GameConstants_Vantor.h"
#include "tests/support/EngineFixture.h"

// What a first run creates.
inline GameData NewRecord() {
  GameData d;
  d.lastBenfitGivenDate = "";
  return d;
}

class GameDataHandlerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameConstants_Vantor::ResetForTests();
    path_ = GameConstants_Vantor::LocalGameDataPath();
  }
  void TearDown() override {
    EngineTest::TearDown();
    GameConstants_Vantor::ResetForTests();
  }

  // The handler wakes at once and loads on the next frame, when it starts.
  GameDataHandler& Create() {
    return engine::SceneManager::CreateObject("GameDataHandler").AddComponent<GameDataHandler>();
  }
  GameDataHandler& CreateAndStart() {
    GameDataHandler& handler = Create();
    engine::Engine::Frame(0.02f);
    return handler;
  }

  std::optional<GameData> Stored() const { return GameDataFile::Read(path_).record; }
  void Store(const GameData& d) const { ASSERT_TRUE(GameDataFile::Write(path_, d)); }

  std::string path_;
};
