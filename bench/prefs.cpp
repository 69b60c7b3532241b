// The preference store's cost to the frame: a game frame that also changes the store and
// hands a copy to the writer (the write on its worker thread), against the same frame with no
// change and with the write done on the main thread. Wall time: a write that blocks the main
// thread on a flush costs the frame although it costs no processor time.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/scenes/GameScenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "game/GameDrivingHooks.h"
#include "platform/driving/DrivingInput.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

enum class Saving { None, Worker, MainThread };

// Steady play in a game scene of `pooled` lane objects, with a store of the size a played
// game has (prices of the catalogue, flags, level, coins).
void SteadyGame(int pooled) {
  engine::Engine::Reset();
  engine::Log::SetConsole(false);
  auto& s = engine::Application::Settings();
  s.persistentDataPath = (std::filesystem::temp_directory_path() / "deadlane-bench-prefs").string();
  std::filesystem::create_directories(s.persistentDataPath);
  GameDrivingHooks::Install();
  DrivingInput::Reset();
  engine::Random::InitState(1);
  GameSceneOptions o;
  o.zombiesPerTemplate = pooled * 3 / 10;
  o.civilians = pooled / 5;
  o.pickups = pooled - 2 * o.zombiesPerTemplate - o.civilians;
  o.traffic = false;
  o.targets = {1000, 1000};
  engine::SceneManager::SetBuildOrder(
      {{"GamePlay", [o](engine::Scene& scene) { GameScenes::BuildGamePlay(scene, o); }}});
  engine::SceneManager::LoadSceneNow(0);
  for (int i = 0; i < 21; ++i) engine::PlayerPrefs::SetString("deadlane.product." + std::to_string(i), "€ 4,99");
  DrivingInput::Touch().steer = 0;
  engine::Engine::RunFor(12.0f, kFrame);
  engine::PlayerPrefs::Save();
}

void Frame(benchmark::State& state, Saving saving) {
  SteadyGame(static_cast<int>(state.range(0)));
  int coins = 0;
  for (auto _ : state) {
    if (saving != Saving::None) engine::PlayerPrefs::SetInt("Currency", ++coins);
    engine::Engine::Frame(kFrame);
    if (saving == Saving::Worker) engine::PlayerPrefs::SaveInBackground();
    if (saving == Saving::MainThread) engine::PlayerPrefs::Save();
  }
  engine::PlayerPrefs::WaitForWrites();
  engine::Engine::Reset();
}

void BM_FrameNoSave(benchmark::State& state) { Frame(state, Saving::None); }
void BM_FrameWithSavePending(benchmark::State& state) { Frame(state, Saving::Worker); }
void BM_FrameWithSaveOnMainThread(benchmark::State& state) { Frame(state, Saving::MainThread); }

BENCHMARK(BM_FrameNoSave)->Arg(300)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FrameWithSavePending)->Arg(300)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FrameWithSaveOnMainThread)->Arg(300)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
