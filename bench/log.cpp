// The log's cost per message on the paths a frame takes: a message below the chosen level
// (the per-step "Did Hit"), a repeat that the console folds (the per-frame ad delay), a flood
// of two messages in turn that the console sums up, and a line written to the console and the
// file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Log.h"

namespace {

using engine::Log;
using engine::LogLevel;

struct Quiet {
  Quiet() {
    console = std::fopen("/dev/null", "w");
    Log::SetConsoleStream(console);
    Log::SetLevel(LogLevel::Info);
  }
  ~Quiet() {
    Log::CloseFile();
    Log::SetConsoleStream(nullptr);
    if (console) std::fclose(console);
  }
  std::FILE* console = nullptr;
};

void BM_LogHiddenMessage(benchmark::State& state) {
  Quiet quiet;
  const std::string message = "Did Hit";
  for (auto _ : state) Log::Debug(message);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogHiddenMessage);

void BM_LogFoldedRepeat(benchmark::State& state) {
  Quiet quiet;
  const std::string message = "Admob Request Still In Delay Time";
  for (auto _ : state) Log::Error(message);
  Log::Flush();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogFoldedRepeat);

void BM_LogInterleavedFlood(benchmark::State& state) {
  Quiet quiet;
  long i = 0;
  for (auto _ : state) Log::Error(++i % 2 ? "Admob Request Still In Delay Time" : "Please Wait Ad Loading");
  Log::Flush();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogInterleavedFlood);

void BM_LogLineToConsoleAndFile(benchmark::State& state) {
  Quiet quiet;
  const auto dir = std::filesystem::temp_directory_path() / "deadlane-bench-log";
  std::filesystem::create_directories(dir);
  Log::OpenFile((dir / "deadlane.log").string(), 1u << 20);
  long i = 0;
  // Each line its own, so that the console writes every one rather than summing them up.
  for (auto _ : state) Log::Info("level " + std::to_string(++i) + " started: target distance 0.60");
  Log::CloseFile();
  std::filesystem::remove_all(dir);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLineToConsoleAndFile);

}  // namespace

BENCHMARK_MAIN();
