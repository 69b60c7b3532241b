// Start-up costs: reading the configuration document, the whole start-up sequence against the
// local publisher server on loopback (a returning player's beside three bare libcurl GETs of
// the same addresses, and a first start's), and the per-frame
// update dispatch beside a bare loop of virtual calls.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/runtime/Runner.h"
#include "app/scenes/HouseAdContent.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "hub/ConfigJson.h"
#include "hub/ReferenceConfig.h"
#include "tools/publisher/PublisherHttpServer.h"
#include "tools/publisher/PublisherServer.h"

namespace {

void BM_ParseReferenceBaseData(benchmark::State& state) {
  std::string text = ConfigJson::ToJson(ReferenceConfig::DefaultBaseData());
  for (auto _ : state) {
    auto parsed = ConfigJson::ParseBaseData(text);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseReferenceBaseData);

// The local publisher server on a free loopback port, serving the shipped documents and
// creatives, as the game meets it when run against it.
struct LoopbackPublisher {
  PublisherServer publisher{std::filesystem::path(DEADLANE_SOURCE_DIR) / "assets" / "publisher"};
  PublisherHttpServer server{publisher, [](const std::string&) {}};
  int port = 0;

  LoopbackPublisher() {
    const auto started = server.Start("127.0.0.1", 0);
    if (!started) {
      std::fprintf(stderr, "cannot start the loopback publisher: %s\n", started.error().c_str());
      std::abort();
    }
    port = *started;
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

// One start-up, from the start-up scene to the hub's next scene, the menu-ad page (what
// follows it, the house ad on show and the menu, is no longer start-up). Frames run unpaced
// but never ahead of the wall clock while requests are in flight, as the headless runner's do.
bool StartUp(const AppOptions& options) {
  Runner::Configure(options);
  engine::SceneManager::LoadSceneNow(0);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (engine::Time::realtimeSinceStartup() > 60.0) return false;
    engine::Engine::Frame(Runner::kFrameSeconds);
    // Reached with the frame that loaded it: what is still in flight then is not start-up.
    if (engine::SceneManager::GetActiveScene().name() == HouseAdContent::kBaseScene) break;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double ahead = engine::Time::realtimeSinceStartup() - wall;
    if (ahead > 0 && engine::WebRequest::InFlightCount() > 0) engine::WebRequest::WaitForAnyCompletion(ahead);
  }
  return true;
}

AppOptions StartupOptions(const LoopbackPublisher& publisher, const std::filesystem::path& dir) {
  AppOptions options;
  options.headless = options.fast = true;
  options.dataDir = dir.string();
  options.assetRoot = DEADLANE_SOURCE_DIR;
  options.baseDataUrl = publisher.Url("/config/deadlane.json");
  options.timeUrl = publisher.Url("/time.php");
  options.probeUrl = publisher.Url("/");
  return options;
}

// `returning`: a player who has played earlier the same day. The first start downloads the
// house creatives and stores their stamps, so every measured start makes the three requests
// the floor makes (probe, server time, configuration document). Otherwise every start is a
// first one, from an empty data folder, and downloads the creatives too. The teardown of the
// run before and the removal of its folder are not timed.
void Startup(benchmark::State& state, bool returning) {
  LoopbackPublisher publisher;
  engine::Log::SetConsole(false);
  const auto dir = std::filesystem::temp_directory_path() / "deadlane-bench-startup";
  std::filesystem::remove_all(dir);
  const AppOptions options = StartupOptions(publisher, dir);
  bool reached = true;
  if (returning) {
    engine::Engine::Reset();
    reached = StartUp(options);
    // The creatives' downloads go on past the next scene; their stamps are stored when they
    // land, so the first start is run until they have.
    while (reached && engine::WebRequest::InFlightCount() > 0 && engine::Time::realtimeSinceStartup() < 60.0) {
      engine::Engine::Frame(Runner::kFrameSeconds);
      engine::WebRequest::WaitForAnyCompletion(Runner::kFrameSeconds);
    }
    engine::Engine::Frame(Runner::kFrameSeconds);
    engine::PlayerPrefs::Save();
  }
  for (auto _ : state) {
    if (!reached) {
      state.SkipWithError("start-up did not reach the next scene");
      break;
    }
    engine::Engine::Reset();
    if (!returning) std::filesystem::remove_all(dir);
    const auto t0 = std::chrono::steady_clock::now();
    reached = StartUp(options);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  engine::Engine::Reset();
  std::filesystem::remove_all(dir);
  engine::Log::SetConsole(true);
}
void BM_StartupToNextScene(benchmark::State& state) { Startup(state, true); }
void BM_FirstStartupToNextScene(benchmark::State& state) { Startup(state, false); }
BENCHMARK(BM_StartupToNextScene)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FirstStartupToNextScene)->Unit(benchmark::kMillisecond)->UseManualTime();

size_t Collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

void BM_ThreeBareCurlGets(benchmark::State& state) {
  LoopbackPublisher publisher;
  std::vector<std::string> urls = {publisher.Url("/"), publisher.Url("/time.php"),
                                   publisher.Url("/config/deadlane.json")};
  for (auto _ : state) {
    for (auto& url : urls) {
      CURL* curl = curl_easy_init();
      std::string body;
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
      curl_easy_perform(curl);
      curl_easy_cleanup(curl);
    }
  }
}
BENCHMARK(BM_ThreeBareCurlGets)->Unit(benchmark::kMillisecond)->UseRealTime();

class Ticker : public engine::Component {
 public:
  __attribute__((noinline)) void Update() override { benchmark::DoNotOptimize(++ticks); }
  long ticks = 0;
};

void BM_UpdateDispatch300(benchmark::State& state) {
  engine::Engine::Reset();
  engine::Log::SetConsole(false);
  for (int i = 0; i < state.range(0); ++i) engine::SceneManager::CreateObject("t").AddComponent<Ticker>();
  engine::Engine::Frame(0.0f);  // starts them
  for (auto _ : state) engine::Engine::Frame(0.0f);
  engine::Engine::Reset();
  engine::Log::SetConsole(true);
}
BENCHMARK(BM_UpdateDispatch300)->Arg(0)->Arg(300);

struct Base {
  virtual ~Base() = default;
  virtual void Update() = 0;
};
// The call must stay a real virtual call, as the engine's is: without noinline the compiler
// sees the only override in this file and inlines it behind a type check.
struct Derived : Base {
  __attribute__((noinline)) void Update() override { benchmark::DoNotOptimize(++ticks); }
  long ticks = 0;
};

void BM_BareVirtualLoop300(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> objects;
  for (int i = 0; i < 300; ++i) objects.push_back(std::make_unique<Derived>());
  for (auto _ : state) {
    for (auto& o : objects) o->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BareVirtualLoop300);

}  // namespace

BENCHMARK_MAIN();
