// The main-thread dispatcher: how many queued calls one pass runs per second, for work that
// was handed over from another thread.

#include <benchmark/benchmark.h>

#include <thread>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "native/MainThread.h"

namespace {

void BM_DispatcherPass(benchmark::State& state) {
  engine::Engine::Reset();
  engine::Log::SetConsole(false);
  engine::SceneManager::CreateObject("MainThread").AddComponent<MainThread>();
  engine::Engine::Frame(0.02f);
  const int calls = static_cast<int>(state.range(0));
  long ran = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::thread producer([&] {
      for (int i = 0; i < calls; ++i) MainThread::Call([&ran] { ++ran; });
    });
    producer.join();
    state.ResumeTiming();
    engine::Engine::Frame(0.02f);  // one pass runs everything queued
  }
  if (ran != static_cast<long>(calls) * state.iterations()) state.SkipWithError("calls were lost");
  state.SetItemsProcessed(ran);
  engine::Engine::Reset();
  engine::Log::SetConsole(true);
}
BENCHMARK(BM_DispatcherPass)->Arg(1000)->Arg(100000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
