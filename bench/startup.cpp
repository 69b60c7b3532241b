// Start-up costs: reading the configuration document, the whole start-up sequence against a
// loopback server beside three bare libcurl GETs of the same addresses, and the per-frame
// update dispatch beside a bare loop of virtual calls.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/HouseAdContent.h"
#include "app/Runner.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "hub/ConfigJson.h"
#include "hub/ReferenceConfig.h"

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

struct LoopbackPublisher {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string document = [] {
    // The running version, so start-up goes on without the update dialog.
    BaseData data = ReferenceConfig::DefaultBaseData();
    data.version.armv7 = DEADLANE_APP_VERSION;
    return ConfigJson::ToJson(data);
  }();

  LoopbackPublisher() {
    server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("<html>ok</html>", "text/html"); });
    server.Get("/time.php", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("31-12-2023#23:59:59", "text/plain");
    });
    server.Get("/config/deadlane.json", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(document, "application/json");
    });
    server.set_tcp_nodelay(true);  // answers must not wait for delayed acknowledgements
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackPublisher() {
    server.stop();
    thread.join();
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

void BM_StartupToNextScene(benchmark::State& state) {
  LoopbackPublisher publisher;
  engine::Log::SetConsole(false);
  auto dir = std::filesystem::temp_directory_path() / "deadlane-bench-startup";
  AppOptions options;
  options.headless = options.fast = true;
  options.dataDir = dir.string();
  options.assetRoot = DEADLANE_SOURCE_DIR;
  options.baseDataUrl = publisher.Url("/config/deadlane.json");
  options.timeUrl = publisher.Url("/time.php");
  options.probeUrl = publisher.Url("/");
  for (auto _ : state) {
    engine::Engine::Reset();
    Runner::Configure(options);
    engine::SceneManager::LoadSceneNow(0);
    auto start = std::chrono::steady_clock::now();
    // The hub's next scene is the menu-ad page; what follows it (the house ad on show, the
    // menu) is no longer start-up.
    while (engine::SceneManager::GetActiveScene().name() != HouseAdContent::kBaseScene) {
      if (engine::Time::realtimeSinceStartup() > 60.0) {
        state.SkipWithError("start-up did not reach the next scene");
        break;
      }
      engine::Engine::Frame(Runner::kFrameSeconds);
      double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      double ahead = engine::Time::realtimeSinceStartup() - wall;
      if (ahead > 0 && engine::WebRequest::InFlightCount() > 0) engine::WebRequest::WaitForAnyCompletion(ahead);
    }
  }
  engine::Engine::Reset();
  std::filesystem::remove_all(dir);
  engine::Log::SetConsole(true);
}
BENCHMARK(BM_StartupToNextScene)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t Collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

void BM_ThreeBareCurlGets(benchmark::State& state) {
  LoopbackPublisher publisher;
  std::vector<std::string> urls = {publisher.Url("/"), publisher.Url("/time.php"), publisher.Url("/config/deadlane.json")};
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
