// The audio engine's cost: what the main thread spends each frame on 32 playing sources that
// move about the camera (placing them, sending their changes to the mixer), and what the audio
// thread spends mixing one device block of them.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

namespace {

std::shared_ptr<engine::AudioClip> Tone() {
  std::vector<float> s(22050);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i % 100) / 100.0f - 0.5f;
  return std::make_shared<engine::AudioClip>("tone", 22050, std::move(s));
}

std::vector<engine::AudioSource*> Sources(int count) {
  engine::Engine::Reset();
  engine::Log::SetConsole(false);
  auto& camera = engine::SceneManager::CreateObject("Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>();
  const auto clip = Tone();
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < count; ++i) {
    auto& source = engine::SceneManager::CreateObject("Sound" + std::to_string(i)).AddComponent<engine::AudioSource>();
    source.SetClip(clip);
    source.loop = true;
    sources.push_back(&source);
  }
  return sources;
}

// The main thread's share of a frame with 32 voices: every source moved, so every one is
// placed again and its change sent.
void BM_AudioMainThreadFrame(benchmark::State& state) {
  auto sources = Sources(32);
  auto mixer = engine::Audio::Attach(44100);
  for (auto* s : sources) s->Play();
  std::vector<float> block(2 * 512);
  float t = 0;
  for (auto _ : state) {
    t += 0.016f;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      sources[i]->transform().SetPosition({static_cast<float>(i % 8) - 4 + t, 0, 10 + static_cast<float>(i)});
      sources[i]->pitch = 1 + 0.01f * static_cast<float>(i) * (t - static_cast<float>(static_cast<int>(t)));
    }
    engine::Audio::Update();
    state.PauseTiming();
    mixer->Mix(block.data(), 512);  // the audio thread's part, not timed here
    state.ResumeTiming();
  }
  state.counters["voices"] = mixer->activeVoices();
  engine::Audio::Detach();
  engine::Engine::Reset();
}
BENCHMARK(BM_AudioMainThreadFrame)->Unit(benchmark::kMicrosecond);

// The audio thread: one 512-frame block (11.6 ms of sound at 44.1 kHz) of 32 voices.
void BM_AudioMixBlock(benchmark::State& state) {
  auto sources = Sources(32);
  auto mixer = engine::Audio::Attach(44100);
  for (auto* s : sources) s->Play();
  std::vector<float> block(2 * 512);
  for (auto _ : state) {
    mixer->Mix(block.data(), 512);
    benchmark::DoNotOptimize(block.data());
  }
  engine::Audio::Detach();
  engine::Engine::Reset();
}
BENCHMARK(BM_AudioMixBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
