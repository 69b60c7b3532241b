#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include <chrono>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  bool console = true;
};

LogState& State() {
  static LogState state;
  return state;
}

double SecondsSinceStart() {
  // Wall-clock seconds: messages also come from worker threads, which must not read the
  // main thread's clock.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "INFO ";
    case LogLevel::Warning: return "WARN ";
    case LogLevel::Error: return "ERROR";
  }
  return "INFO ";
}

}  // namespace

void Log::Info(const std::string& message) { Write(LogLevel::Info, message); }
void Log::Warning(const std::string& message) { Write(LogLevel::Warning, message); }
void Log::Error(const std::string& message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, const std::string& message) {
  auto& state = State();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(state.mutex);
    if (state.console) {
      // The message stands unchanged at the end of its line, so tools can match it exactly.
      std::fprintf(stdout, "[%9.3f] %s %s\n", SecondsSinceStart(),
                   LevelName(level), message.c_str());
      std::fflush(stdout);
    }
    sinks.reserve(state.sinks.size());
    for (auto& entry : state.sinks) sinks.push_back(entry.second);
  }
  for (auto& sink : sinks) sink(level, message);
}

int Log::AddSink(Sink sink) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  int id = state.nextId++;
  state.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsole(bool on) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.console = on;
}

}  // namespace engine
