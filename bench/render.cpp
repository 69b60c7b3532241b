// The renderer's cost for one 1280 × 720 frame of a busy road with SDL's software renderer
// on the off-screen surface: eight road segments with their lanes and themes, 300 actors with
// the game's own looks (zombies, civilians, traffic, pick-ups, shots and blood), the player's
// car and the game's HUD over it. Goal: under 4 ms median. Also the world alone and the HUD
// alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <cstdio>
#include <cstdlib>

#include "app/render/FrameRenderer.h"
#include "app/render/PngWriter.h"
#include "app/render/SurfaceTarget.h"
#include "app/render/WorldSignature.h"
#include "app/scenes/GameVisuals.h"
#include "app/scenes/HudView.h"
#include "app/scenes/TouchPads.h"
#include "bench/BusyRoad.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/render/Visual.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
using busyroad::BuildActors;
using busyroad::BuildHud;
using busyroad::BuildRoad;

struct Fixture {
  std::unique_ptr<SurfaceTarget> target;
  std::unique_ptr<FrameRenderer> renderer;
  WorldView::View view;

  Fixture(bool world, bool hud) {
    Log::SetConsole(false);
    Engine::Reset();
    Screen::SetSize(kWidth, kHeight);
    if (world) {
      BuildRoad();
      BuildActors();
    }
    if (hud) BuildHud();
    Engine::Frame(1.0f / 60);
    target = SurfaceTarget::Create(kWidth, kHeight).value_or(nullptr);
    if (target) renderer = std::make_unique<FrameRenderer>(*target);
    view = busyroad::ChaseView();
  }
  ~Fixture() {
    renderer.reset();
    Engine::Reset();
  }
};

void Run(benchmark::State& state, bool world, bool hud) {
  Fixture f(world, hud);
  if (!f.target) {
    state.SkipWithError("no off-screen surface");
    return;
  }
  f.renderer->Draw(f.view);  // texts and textures made once, as in a running game
  for (auto _ : state) {
    f.renderer->Draw(world ? std::optional<WorldView::View>(f.view) : std::nullopt);
  }
  state.counters["visuals"] = f.renderer->world().drawnCount();
  // DEADLANE_BENCH_PNG=FILE keeps a picture of the measured frame, to see what was measured.
  if (const char* png = std::getenv("DEADLANE_BENCH_PNG"); png && world && hud) {
    std::vector<std::uint8_t> rgba;
    if (f.target->ReadPixels(rgba)) {
      if (const auto written = PngWriter::Write(png, kWidth, kHeight, rgba); !written) {
        std::fprintf(stderr, "cannot write %s: %s\n", png, written.error().c_str());
      }
    }
  }
}

// What the window spends each frame to find out whether the picture changed, beside what a
// painted frame costs (BM_BusyRoadFrame): a still page skips the painting for this.
void BM_PaintDecision(benchmark::State& state) {
  Fixture f(true, true);
  for (auto _ : state) {
    benchmark::DoNotOptimize(InterfaceView::Signature(static_cast<float>(kHeight)) ^ WorldSignature::Of(f.view));
  }
  state.counters["visuals"] = static_cast<double>(engine::Visual::All().size());
}

void BM_BusyRoadFrame(benchmark::State& state) { Run(state, true, true); }
void BM_WorldOnly(benchmark::State& state) { Run(state, true, false); }
void BM_HudOnly(benchmark::State& state) { Run(state, false, true); }

BENCHMARK(BM_BusyRoadFrame)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_WorldOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PaintDecision)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
