// The tween system: one frame that steps 10 000 running tweens (a mix of positions, scales,
// group opacities and plain values, all looping), against the same frame with none.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

namespace {

constexpr float kFrame = 1.0f / 60;

void BM_TweenFrame(benchmark::State& state) {
  engine::Engine::Reset();
  engine::Log::SetConsole(false);
  const int tweens = static_cast<int>(state.range(0));
  float sink = 0;
  // Each object carries four tweens, so the argument 10000 makes 2500 objects, and 0 makes none
  // and measures the bare frame.
  for (int i = 0; i < tweens / 4; ++i) {
    auto& g = engine::SceneManager::CreateObject("Item" + std::to_string(i));
    auto& group = g.AddComponent<engine::CanvasGroup>();
    // Durations run from 0.5 to 1.1 seconds in seven steps, so the loops do not all turn round on
    // the same frame.
    const float d = 0.5f + static_cast<float>(i % 7) * 0.1f;
    engine::Tweens::LocalMove(g.transform(), {10, 5, 0}, d).SetLoops(-1, engine::LoopType::Yoyo);
    engine::Tweens::Scale(g.transform(), {2, 2, 2}, d).SetEase(engine::Ease::OutBack).SetLoops(-1);
    engine::Tweens::Fade(group, 0, d).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
    // The callback holds a reference to the local `sink`, so no frame may step these tweens once
    // this function has returned.
    engine::Tweens::Value(0, 1, d, [&sink](float v) { sink += v; }).SetLink(g).SetLoops(-1);
  }
  engine::Engine::Frame(kFrame);
  // The division rounds down to whole groups of four: an argument of 10 would make 8 tweens, and 8
  // is what is expected here.
  if (engine::Tweens::ActiveCount() != tweens / 4 * 4) state.SkipWithError("tweens were lost");
  for (auto _ : state) {
    engine::Engine::Frame(kFrame);
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations() * (tweens / 4 * 4));
  engine::Engine::Reset();
  engine::Log::SetConsole(true);
}
BENCHMARK(BM_TweenFrame)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
