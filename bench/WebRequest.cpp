// Round trip of one web request through the worker: a local asset read and a loopback GET.

#include "engine/WebRequest.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Tests the request's own flag after each wait, because a return from the wait does not show that
// this request is the one that finished. There is no overall time limit.
void Wait(const engine::WebRequest& request) {
  while (!request.isDone()) {
    engine::WebRequest::WaitForAnyCompletion(1.0);
  }
}

void BM_LocalAssetRead(benchmark::State& state) {
  // The process id keeps runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("deadlane-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "assets");
  // The temporary stream closes at the end of this statement, so the 2048 bytes are on file before
  // the first request.
  std::ofstream(dir / "assets" / "BaseData.txt") << std::string(2048, 'x');
  const std::string url = "jar:file://" + dir.string() + "!/assets/BaseData.txt";
  for (auto _ : state) {
    auto request = engine::WebRequest::Get(url);
    request->Send();
    Wait(*request);
    benchmark::DoNotOptimize(request->text().size());
  }
  engine::WebRequest::ShutdownAll();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LocalAssetRead)->Unit(benchmark::kMicrosecond);

void BM_LoopbackGet(benchmark::State& state) {
  httplib::Server server;
  server.Get("/time.php", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("05-11-2024#17:03:09", "text/plain");
  });
  server.set_tcp_nodelay(true);  // as the publisher server does
  // Binding before the thread starts lets the system pick a free port and makes it known for the
  // URL.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&server] { server.listen_after_bind(); });
  while (!server.is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/time.php";
  for (auto _ : state) {
    auto request = engine::WebRequest::Get(url);
    request->Send();
    Wait(*request);
    benchmark::DoNotOptimize(request->text().size());
  }
  engine::WebRequest::ShutdownAll();
  // Stopping makes listen_after_bind return, without which the join would block; the thread must
  // end before the server it refers to is destroyed.
  server.stop();
  thread.join();
}
BENCHMARK(BM_LoopbackGet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
