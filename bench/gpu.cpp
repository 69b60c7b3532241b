// The window's frame on the GPU renderer beside the software renderer, in one run, each in a
// real window (a virtual display started here when there is none; Mesa's software OpenGL
// where there is no GPU), unpaced by the display's refresh, at 1280 x 720, 1920 x 1080 and
// 3840 x 2160: the busy road with its HUD, drawn and shown as the window shows it. The GPU
// renderer twice: as the game draws it, the frame built on the main thread and drawn and shown
// on the GL thread (BM_GlThreadFrame), and with both halves on the main thread
// (BM_GlFrame), which is what the GL thread takes off it.
// Per size: the frame's wall time in steady state (the benchmark's time, median; on the GL
// thread, from one frame handed over to the next, the two threads working side by side), its
// 99th percentile (counter p99_ms), the main thread's CPU time per frame (counter cpu_ms; the
// GL and driver threads not counted), and the whole process's CPU time per frame with them
// (counter all_cpu_ms: a software driver's pixel work). GL frames are measured with the
// interface unchanged, as most frames are (its batch of triangles drawn again), and again with
// the interface laid out anew into a new batch (...NewInterface: the HUD's figures changed).

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/render/FrameRenderer.h"
#include "app/render/GlFrameBuilder.h"
#include "app/render/GlInterface.h"
#include "app/render/GlRenderer.h"
#include "app/render/GlThread.h"
#include "app/render/InterfaceView.h"
#include "app/render/SurfaceTarget.h"
#include "app/render/WindowTarget.h"
#include "bench/BusyRoad.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "tests/support/Xvfb.h"

using namespace engine;

namespace {

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
double ProcessCpuSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// One display for the whole run.
struct Display {
  std::unique_ptr<testsupport::Xvfb> xvfb;
  bool ok = false;
  Display() {
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
      const std::string program = testsupport::Xvfb::Find();
      if (program.empty()) return;
      xvfb = std::make_unique<testsupport::Xvfb>(program, 3840, 2160);
      if (xvfb->display().empty()) return;
      setenv("DISPLAY", xvfb->display().c_str(), 1);
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Frames are measured as drawn and shown, not as paced by a refresh.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    ok = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  ~Display() {
    if (ok) SDL_Quit();
  }
};

Display& TheDisplay() {
  static Display display;
  return display;
}

enum class Path { Software, Gl, GlNewInterface, GlThread, GlThreadNewInterface };

void Frame(benchmark::State& state, Path path) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  if (!TheDisplay().ok) {
    state.SkipWithError("no display (Xvfb not installed?)");
    return;
  }
  Log::SetConsole(false);
  Engine::Reset();
  Screen::SetSize(width, height);
  busyroad::BuildRoad();
  busyroad::BuildActors();
  busyroad::BuildHud();
  Engine::Frame(1.0f / 60);
  const WorldView::View view = busyroad::ChaseView();

  const bool threaded = path == Path::GlThread || path == Path::GlThreadNewInterface;
  const bool newEachFrame = path == Path::GlNewInterface || path == Path::GlThreadNewInterface;
  std::unique_ptr<WindowTarget> window;
  std::unique_ptr<GlRenderer> gl;
  std::unique_ptr<GlThread> glThread;
  std::unique_ptr<GlFrameBuilder> builder;
  GlFrame glFrame;
  WindowTarget::Placement placement;
  placement.width = width;
  placement.height = height;
  if (path == Path::Software) {
    window = WindowTarget::Create("bench", placement).value_or(nullptr);
  } else {
    window = WindowTarget::CreateGl("bench", placement).value_or(nullptr);
    if (window) SDL_GL_SetSwapInterval(0);
    if (window && threaded) {
      glThread = GlThread::Start(window->sdlWindow(), window->glContext()).value_or(nullptr);
      if (glThread) builder = std::make_unique<GlFrameBuilder>(glThread->settings().shadowSize);
    } else if (window) {
      gl = GlRenderer::Create().value_or(nullptr);
      if (gl) builder = std::make_unique<GlFrameBuilder>(gl->shadowSize());
    }
  }
  auto frame = SurfaceTarget::Create(width, height).value_or(nullptr);
  if (!window || !frame || (path != Path::Software && !builder)) {
    state.SkipWithError("no window of this kind");
    glThread.reset();
    Engine::Reset();
    return;
  }
  auto renderer = std::make_unique<FrameRenderer>(*frame);
  GlInterface glInterface;
  InterfaceBatch batch;
  auto draw = [&](bool firstFrame) {
    if (path == Path::Software) {
      renderer->Draw(view);
      window->Show(*frame);
      return;
    }
    const bool newInterface = firstFrame || newEachFrame;
    if (newInterface) batch = glInterface.Build(renderer->interface(), width, height);
    if (threaded) {
      builder->Build(view, renderer->background, width, height, batch, glThread->frame());
      batch.DropUploads();
      glThread->Submit();
      return;
    }
    builder->Build(view, renderer->background, width, height, batch, glFrame);
    batch.DropUploads();
    gl->Draw(glFrame);
    window->Present();
  };
  draw(true);  // texts, textures and buffers made once, as in a running game
  if (glThread) {
    glThread->Wait();
    // Steady state: one frame being drawn and one waiting before the clock starts, so each
    // hand-over timed below waits for one frame of the GL thread's (the two left in flight
    // at the end stand for these two).
    draw(false);
    draw(false);
  }
  std::vector<double> times;
  const double cpuStart = ThreadCpuSeconds(), processStart = ProcessCpuSeconds();
  auto last = std::chrono::steady_clock::now();
  for (auto _ : state) {
    draw(false);
    // A frame on this thread is done when the driver has finished it, not when it was handed
    // over; on the GL thread, frames follow each other as fast as the slower thread allows
    // (the hand-over waits while the GL thread is a frame behind).
    if (gl) gl->Finish();
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - last).count();
    last = now;
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  const double cpu = ThreadCpuSeconds() - cpuStart, process = ProcessCpuSeconds() - processStart;
  if (glThread) glThread->Wait();
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)] * 1e3;
    state.counters["cpu_ms"] = cpu * 1e3 / static_cast<double>(times.size());
    state.counters["all_cpu_ms"] = process * 1e3 / static_cast<double>(times.size());
  }
  state.counters["visuals"] = builder ? builder->drawnCount() : renderer->world().drawnCount();
  if (builder)
    state.counters["triangles"] =
        static_cast<double>(builder->meshes().solids().size() + builder->meshes().flats().size()) / 3;
  glThread.reset();
  renderer.reset();
  frame.reset();
  gl.reset();
  window.reset();
  Engine::Reset();
}

// Building the world's triangles alone, the part of a GL frame that is the game's own work.
void BM_BuildMeshes(benchmark::State& state) {
  Log::SetConsole(false);
  Engine::Reset();
  Screen::SetSize(1920, 1080);
  busyroad::BuildRoad();
  busyroad::BuildActors();
  Engine::Frame(1.0f / 60);
  SceneMeshes meshes;
  const WorldView::View view = busyroad::ChaseView();
  for (auto _ : state) {
    meshes.Build(view, 16.0f / 9);
    benchmark::DoNotOptimize(meshes.solids().data());
  }
  state.counters["triangles"] = static_cast<double>(meshes.solids().size() + meshes.flats().size()) / 3;
  Engine::Reset();
}
BENCHMARK(BM_BuildMeshes)->Unit(benchmark::kMillisecond);

// Laying the HUD out anew into the GPU's batch alone (the interface's part of a GL frame on the
// main thread when it changed): no display, no GL call.
void BM_BuildInterface(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  Log::SetConsole(false);
  Engine::Reset();
  Screen::SetSize(width, height);
  busyroad::BuildHud();
  Engine::Frame(1.0f / 60);
  InterfaceView view;
  GlInterface ui;
  InterfaceBatch batch = ui.Build(view, width, height);  // glyphs and layouts made once
  for (auto _ : state) {
    batch = ui.Build(view, width, height);
    benchmark::DoNotOptimize(batch.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(batch.vertices.size());
  state.counters["draw_runs"] = static_cast<double>(batch.runs.size());
  Engine::Reset();
}
BENCHMARK(BM_BuildInterface)->Args({1280, 720})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_SoftwareFrame(benchmark::State& state) { Frame(state, Path::Software); }
void BM_GlFrame(benchmark::State& state) { Frame(state, Path::Gl); }
void BM_GlFrameNewInterface(benchmark::State& state) { Frame(state, Path::GlNewInterface); }
void BM_GlThreadFrame(benchmark::State& state) { Frame(state, Path::GlThread); }
void BM_GlThreadFrameNewInterface(benchmark::State& state) { Frame(state, Path::GlThreadNewInterface); }

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({1280, 720})->Args({1920, 1080})->Args({3840, 2160});
  b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_SoftwareFrame)->Apply(Sizes);
BENCHMARK(BM_GlFrame)->Apply(Sizes);
BENCHMARK(BM_GlFrameNewInterface)->Apply(Sizes);
BENCHMARK(BM_GlThreadFrame)->Apply(Sizes);
BENCHMARK(BM_GlThreadFrameNewInterface)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
