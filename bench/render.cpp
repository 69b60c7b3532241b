// The renderer's cost for one 1280 × 720 frame of a busy road with SDL's software renderer
// on the off-screen surface: ten road segments with lane markings and verges, 300 actors
// (zombies, civilians, traffic, pick-ups, shots and blood) and a HUD of texts over it.
// Goal: under 4 ms median. Also the interface alone and the world alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <cstdlib>

#include "app/render/FrameRenderer.h"
#include "app/render/PngWriter.h"
#include "app/render/SurfaceTarget.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/render/Visual.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kActors = 300;

Visual& Add(const std::string& name, Vector3 at, Visual::Shape shape, Color color, Vector3 size) {
  GameObject& g = SceneManager::CreateObject(name);
  g.transform().SetPosition(at);
  auto& v = g.AddComponent<Visual>();
  v.shape = shape;
  v.color = color;
  v.size = size;
  if (shape != Visual::Shape::Flat) v.offset = {0, size.y / 2, 0};
  return v;
}

void BuildRoad() {
  for (int s = 0; s < 10; ++s) {
    const float z = 30.0f + 60.0f * static_cast<float>(s);
    Add("Verge", {0, -0.02f, z}, Visual::Shape::Flat, s % 2 ? Color(0.36f, 0.45f, 0.26f) : Color(0.33f, 0.42f, 0.24f),
        {60, 0, 60})
        .order = -2;
    Add("Road", {0, 0, z}, Visual::Shape::Flat, Color(0.22f, 0.22f, 0.24f), {12, 0, 60}).order = -1;
    for (int lane = 1; lane < 4; ++lane) {
      for (int d = 0; d < 6; ++d) {
        Add("Mark", {-6.0f + 3.0f * static_cast<float>(lane), 0.01f, z - 25 + 10.0f * static_cast<float>(d)},
            Visual::Shape::Flat, Color(0.9f, 0.9f, 0.85f), {0.2f, 0, 4});
      }
    }
  }
}

void BuildActors() {
  Random::InitState(7);
  for (int i = 0; i < kActors; ++i) {
    const float lane = -4.5f + 3.0f * static_cast<float>(Random::Range(0, 4));
    const Vector3 at{lane + Random::Range(-0.8f, 0.8f), 0, Random::Range(4.0f, 300.0f)};
    const int kind = i % 10;
    if (kind < 5) {
      auto& z = Add("Zombie", at, Visual::Shape::Figure, Color(0.35f, 0.55f, 0.3f), {0.6f, 1.8f, 0.4f});
      z.accent = Color(0.55f, 0.7f, 0.45f);
      z.poses = {{"jump", Visual::Motion::Hop, 0.7f, 1.2f}, {"die", Visual::Motion::Fall, 0.5f, 0, true, Color(0.4f, 0.2f, 0.2f)}};
      if (i % 7 == 0) z.SetState("die");
    } else if (kind < 7) {
      auto& c = Add("Civilian", at, Visual::Shape::Figure, Color(0.2f, 0.4f, 0.8f), {0.6f, 1.75f, 0.4f});
      c.accent = Color(0.95f, 0.8f, 0.65f);
    } else if (kind == 7) {
      auto& car = Add("Traffic", at, Visual::Shape::Car, Color(0.8f, 0.15f, 0.1f), {2, 1.5f, 4.2f});
      car.accent = Color(0.2f, 0.25f, 0.3f);
    } else if (kind == 8) {
      Add("Pickup", at, Visual::Shape::Box, Color(1, 0.8f, 0.1f), {0.8f, 0.8f, 0.8f});
    } else if (i % 20 == 9) {
      Add("Shot", at + Vector3(0, 1, 0), Visual::Shape::Ball, Color(1, 0.95f, 0.5f), {0.25f, 0.25f, 0.25f});
    } else {
      Add("Blood", at, Visual::Shape::Burst, Color(0.55f, 0.02f, 0.02f), {0.12f, 0.12f, 1.6f}).offset = {};
    }
  }
  auto& player = Add("Player", {0, 0, 0}, Visual::Shape::Car, Color(0.95f, 0.95f, 0.95f), {2, 1.4f, 4.4f});
  player.accent = Color(0.15f, 0.2f, 0.3f);
}

void BuildHud() {
  GameObject& canvas = SceneManager::CreateObject("HUD");
  canvas.AddComponent<Canvas>();
  auto text = [&](const std::string& name, Vector2 anchor, const std::string& value) {
    GameObject& g = SceneManager::CreateObject(name);
    g.transform().SetParent(&canvas.transform(), false);
    auto& rt = g.AddComponent<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetSizeDelta({360, 48});
    auto& t = g.AddComponent<UIText>(value);
    t.fontSize = 30;
    t.alignment = TextAnchor::MiddleCenter;
  };
  GameObject& bar = SceneManager::CreateObject("TopBar");
  bar.transform().SetParent(&canvas.transform(), false);
  auto& rt = bar.AddComponent<RectTransform>();
  rt.SetAnchors({0, 1}, {1, 1});
  rt.SetPivot({0.5f, 1});
  rt.SetSizeDelta({0, 64});
  bar.AddComponent<UIImage>().color = Color(0, 0, 0, 0.45f);
  text("Distance", {0.5f, 1}, "412 / 1500 m");
  text("Bullets", {0, 1}, "Bullets 87");
  text("Kills", {1, 1}, "Kills 23");
  text("Coins", {1, 0}, "Coins 1150");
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
    std::string error;
    target = SurfaceTarget::Create(kWidth, kHeight, error);
    renderer = std::make_unique<FrameRenderer>(*target);
    view.position = {0, 3.5f, -7};
    view.rotation = Quaternion::Euler(12, 0, 0);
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
    if (f.target->ReadPixels(rgba)) PngWriter::Write(png, kWidth, kHeight, rgba);
  }
}

void BM_BusyRoadFrame(benchmark::State& state) { Run(state, true, true); }
void BM_WorldOnly(benchmark::State& state) { Run(state, true, false); }
void BM_HudOnly(benchmark::State& state) { Run(state, false, true); }

BENCHMARK(BM_BusyRoadFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_WorldOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HudOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
