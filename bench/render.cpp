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
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/render/Visual.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kActors = 300;

GameObject& At(const std::string& name, Vector3 position) {
  GameObject& g = SceneManager::CreateObject(name);
  g.transform().SetPosition(position);
  return g;
}

// Eight segments of the game's road, each with its theme, as the game scene lays them out.
void BuildRoad() {
  constexpr float kLength = 60, kWidth = 14;
  const float lanes[3] = {-4, 0, 4};
  for (int s = 0; s < 8; ++s) {
    GameObject& segment = At("Road", {0, 0, -20.0f + kLength * static_cast<float>(s)});
    GameVisuals::RoadSurface(segment, kLength, kWidth, lanes, 3);
    GameObject& theme = SceneManager::CreateObject("Theme");
    theme.transform().SetParent(&segment.transform(), false);
    GameVisuals::ThemeVariant(theme, static_cast<GameVisuals::Theme>(s % 3), kLength, kWidth);
    if (s == 6) GameVisuals::EndPoint(segment, kWidth);
  }
}

// 300 actors in the lanes ahead: half of them zombies (some jumping, some dead), civilians,
// traffic, pick-ups, shots in flight and blood.
void BuildActors() {
  Random::InitState(7);
  for (int i = 0; i < kActors; ++i) {
    const float lane = -4.0f + 4.0f * static_cast<float>(Random::Range(0, 3));
    const Vector3 at{lane + Random::Range(-0.8f, 0.8f), 0, Random::Range(6.0f, 300.0f)};
    const int kind = i % 10;
    GameObject& g = At("Actor", at);
    g.transform().SetRotation(Quaternion::Euler(0, 180, 0));
    if (kind < 5) {
      GameVisuals::Zombie(g, i % 2);
      if (i % 7 == 0) g.GetComponent<Visual>()->SetState("die");
      if (i % 11 == 0) g.GetComponent<Visual>()->SetState("jump");
    } else if (kind < 7) {
      GameVisuals::Civilian(g);
    } else if (kind == 7) {
      g.transform().SetRotation(Quaternion::identity());
      GameVisuals::TrafficCar(g);
    } else if (kind == 8) {
      GameVisuals::Pickup(g);
    } else if (i % 20 == 9) {
      g.transform().SetPosition(at + Vector3(0, 1, 0));
      GameVisuals::Projectile(g);
    } else {
      GameVisuals::Blood(g);
    }
  }
  GameVisuals::PlayerCar(At("PlayerCar", {0, 0.65f, 0}));
}

// The HUD and the on-screen pads, as every frame of a level shows them.
void BuildHud() {
  SceneManager::CreateObject("HUD").AddComponent<HudView>();
  SceneManager::CreateObject("TouchPads").AddComponent<TouchPads>();
}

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
    // The chase camera's place behind the car in the middle lane of a 1280 x 720 window.
    view.position = {0, 0.65f + 5.5f, -12};
    view.rotation = Quaternion::Euler(18, 0, 0);
    view.fieldOfView = 50;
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
