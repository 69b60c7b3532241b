// Gameplay costs: one frame of the game scene with 100 to 10 000 pooled objects in steady
// play, the frame in which the lane pools place all of them at once and the frame after it,
// and a whole level
// simulated headless with the pilot driving.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/runtime/RunStats.h"
#include "app/scenes/GameScenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "game/GameDrivingHooks.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingInput.h"
#include "platform/driving/GameplayHandler.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void FreshEngine() {
  engine::Engine::Reset();
  engine::Log::SetConsole(false);
  auto& s = engine::Application::Settings();
  s.persistentDataPath = (std::filesystem::temp_directory_path() / "deadlane-bench").string();
  std::filesystem::create_directories(s.persistentDataPath);
  GameDrivingHooks::Install();
  DrivingInput::Reset();
  engine::Random::InitState(1);
}

// The game scene with `pooled` lane objects (60% zombies, 20% civilians, 20% pick-ups), no
// traffic (so no crash ends the run) and a level too long to finish.
void LoadGameScene(int pooled, std::optional<PilotMode> pilot = std::nullopt) {
  FreshEngine();
  GameSceneOptions o;
  o.zombiesPerTemplate = pooled * 3 / 10;
  o.civilians = pooled / 5;
  o.pickups = pooled - 2 * o.zombiesPerTemplate - o.civilians;
  o.traffic = pilot.has_value();
  if (!pilot) o.targets = {1000, 1000};
  o.pilot = pilot;
  engine::SceneManager::SetBuildOrder({{"MainMenu", [o](engine::Scene& s) { GameScenes::BuildMenu(s, o); }},
                                       {"GamePlay", [o](engine::Scene& s) { GameScenes::BuildGamePlay(s, o); }}});
  engine::SceneManager::LoadSceneNow(1);
}

void BM_SteadyFrame(benchmark::State& state) {
  LoadGameScene(static_cast<int>(state.range(0)));
  DrivingInput::Touch().steer = 0;
  // Past the start delay and the frame that places everything, into steady play.
  engine::Engine::RunFor(12.0f, kFrame);
  for (auto _ : state) engine::Engine::Frame(kFrame);
  state.counters["pooled"] = static_cast<double>(state.range(0));
  if (CarController* car = GameplayHandler::Instance->car()) state.counters["car_speed"] = car->speed();
  engine::Engine::Reset();
}
BENCHMARK(BM_SteadyFrame)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Evicts the scene from every cache level: writes one byte per line of a buffer larger than all
// the processor's caches together (a server part may hold far more last-level cache than the
// one slice a virtual machine reports; 64 MB here still left a thousand-object scene warm).
void FlushCaches() {
  static std::vector<char> junk(256u << 20);
  for (std::size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<char>(junk[i] + 1);
  benchmark::DoNotOptimize(junk.data());
}

// The frame that places every pooled object, or (`after`) the frame after it, in which the
// physics world takes in every body the placing frame moved. Warm, the scene is as the frames
// before left it: a thousand objects (about 2.7 MB) stay in the caches, ten thousand (about
// 27 MB) do not, so the warm figures measure the caches' size as well as the work. Cold, both
// start from memory.
void PlacingFrame(benchmark::State& state, bool cold, bool after) {
  for (auto _ : state) {
    LoadGameScene(static_cast<int>(state.range(0)));
    engine::Engine::RunFor(4.1f, kFrame);  // the start delay is over; the camera is still before z = 15
    CarController* car = GameplayHandler::Instance->car();
    car->transform().SetPosition({0, 0.65f, 30});
    engine::Engine::Frame(kFrame);             // the camera follows the car past z = 15
    if (after) engine::Engine::Frame(kFrame);  // every pooled object is placed in this frame
    if (cold) FlushCaches();
    const auto t0 = std::chrono::steady_clock::now();
    engine::Engine::Frame(kFrame);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["pooled"] = static_cast<double>(state.range(0));
  engine::Engine::Reset();
}
void BM_AllPlacedFrame(benchmark::State& state) { PlacingFrame(state, false, false); }
void BM_AllPlacedFrameCold(benchmark::State& state) { PlacingFrame(state, true, false); }
void BM_FrameAfterAllPlaced(benchmark::State& state) { PlacingFrame(state, false, true); }
void BM_FrameAfterAllPlacedCold(benchmark::State& state) { PlacingFrame(state, true, true); }
BENCHMARK(BM_AllPlacedFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_AllPlacedFrameCold)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameAfterAllPlaced)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameAfterAllPlacedCold)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(5)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// The game scene as shipped, with the pilot, from scene load to the level's result.
void BM_WholeLevel(benchmark::State& state) {
  double simulated = 0, real = 0;
  for (auto _ : state) {
    LoadGameScene(44, PilotMode::Drive);
    RunStats::Install();
    const double start = engine::Time::timeAsDouble();
    const auto t0 = std::chrono::steady_clock::now();
    while (RunStats::results() == 0 && engine::Time::timeAsDouble() - start < 600) engine::Engine::Frame(kFrame);
    const auto t1 = std::chrono::steady_clock::now();
    simulated += engine::Time::timeAsDouble() - start;
    real += std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    state.counters["completed"] = RunStats::levelsCompleted;
  }
  state.counters["game_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = simulated / real;
  engine::Engine::Reset();
}
BENCHMARK(BM_WholeLevel)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
