#include "engine/Log.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>

#include <spdlog/details/log_msg.h>
#include <spdlog/details/null_mutex.h>
#include <spdlog/formatter.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include "engine/RotatingFileSink.h"

namespace engine {
namespace {

using LogClock = spdlog::log_clock;

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Trace: return spdlog::level::trace;
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Off: return spdlog::level::off;
  }
  return spdlog::level::info;
}

const char* LevelName(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace: return "TRACE";
    case spdlog::level::debug: return "DEBUG";
    case spdlog::level::warn: return "WARN ";
    case spdlog::level::err:
    case spdlog::level::critical: return "ERROR";
    default: return "INFO ";
  }
}

// "[  seconds] LEVEL message": seconds since the log started, so that lines of one run compare
// at a glance; the file's lines also begin with the date and time, since the file spans runs.
// The message stands unchanged at the end of its line, so tools can match it exactly.
class LineFormatter final : public spdlog::formatter {
 public:
  LineFormatter(LogClock::time_point start, bool withDate) : start_(start), withDate_(withDate) {}

  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
    char head[64];
    int n = 0;
    if (withDate_) {
      const std::time_t seconds = LogClock::to_time_t(msg.time);
      std::tm local{};
      localtime_r(&seconds, &local);
      const auto millis =
          std::chrono::duration_cast<std::chrono::milliseconds>(msg.time.time_since_epoch()).count() % 1000;
      n = static_cast<int>(std::strftime(head, sizeof head, "%Y-%m-%d %H:%M:%S", &local));
      n += std::snprintf(head + n, sizeof head - static_cast<std::size_t>(n), ".%03d ", static_cast<int>(millis));
    }
    const double since = std::chrono::duration<double>(msg.time - start_).count();
    n += std::snprintf(head + n, sizeof head - static_cast<std::size_t>(n), "[%9.3f] %s ", since, LevelName(msg.level));
    dest.append(head, head + n);
    dest.append(msg.payload.data(), msg.payload.data() + msg.payload.size());
    dest.push_back('\n');
  }

  std::unique_ptr<spdlog::formatter> clone() const override {
    return std::make_unique<LineFormatter>(start_, withDate_);
  }

 private:
  LogClock::time_point start_;
  bool withDate_;
};

// Writes each line to a C stream and flushes it, so that output interleaves with what the
// program prints itself on the same stream.
class StreamSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 public:
  void SetStream(std::FILE* stream) { stream_ = stream; }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    std::FILE* out = stream_ ? stream_ : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
  }
  void flush_() override { std::fflush(stream_ ? stream_ : stdout); }

 private:
  std::FILE* stream_ = nullptr;
};

// Folds a run of identical consecutive messages (same level and text): the first is written,
// the repeats are counted, and when the run ends one line "MESSAGE (repeated N times)" stands
// for them. spdlog's dup-filter sink drops repeats only within a time window and reports them
// without the message; a log that a person reads needs the message and every run closed.
// Only messages at or above the sink's level arrive here, so hidden messages between two
// repeats do not break a run.
class FoldingSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 public:
  explicit FoldingSink(std::shared_ptr<spdlog::sinks::sink> target) : target_(std::move(target)) {}

  // Writes the count of the open run, if any, and forgets the run.
  void EndRun() {
    if (repeats_ == 1) {
      Emit(lastTime_, lastLevel_, lastText_);
    } else if (repeats_ > 1) {
      Emit(lastTime_, lastLevel_, lastText_ + " (repeated " + std::to_string(repeats_) + " times)");
    }
    repeats_ = 0;
    open_ = false;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    const std::string_view text(msg.payload.data(), msg.payload.size());
    if (open_ && msg.level == lastLevel_ && text == lastText_) {
      ++repeats_;
      lastTime_ = msg.time;
      return;
    }
    EndRun();
    target_->log(msg);
    open_ = true;
    lastLevel_ = msg.level;
    lastText_.assign(text);
    lastTime_ = msg.time;
  }
  // A flush is not the end of a run: the logger flushes after every message.
  void flush_() override { target_->flush(); }
  void set_formatter_(std::unique_ptr<spdlog::formatter> formatter) override {
    target_->set_formatter(std::move(formatter));
  }

 private:
  void Emit(LogClock::time_point time, spdlog::level::level_enum level, const std::string& text) {
    spdlog::details::log_msg line(time, spdlog::source_loc{}, "", level, text);
    target_->log(line);
  }

  std::shared_ptr<spdlog::sinks::sink> target_;
  bool open_ = false;
  spdlog::level::level_enum lastLevel_ = spdlog::level::info;
  std::string lastText_;
  LogClock::time_point lastTime_;
  int repeats_ = 0;
};

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  bool console = true;
  LogLevel level = LogLevel::Info;
  LogClock::time_point start = LogClock::now();
  std::shared_ptr<StreamSink> stream = std::make_shared<StreamSink>();
  std::shared_ptr<FoldingSink> fold = std::make_shared<FoldingSink>(stream);
  std::shared_ptr<RotatingFileSink> file;
  std::string filePath;
  std::string fileError;  // set by the logger's error handler while a line is written
  spdlog::logger logger{"deadlane", fold};

  LogState() {
    fold->set_formatter(std::make_unique<LineFormatter>(start, false));
    logger.set_level(spdlog::level::trace);
    logger.flush_on(spdlog::level::trace);
    logger.set_error_handler([this](const std::string& what) { fileError = what; });
    ApplyLevels();
  }
  ~LogState() {
    std::lock_guard lock(mutex);
    fold->EndRun();
  }

  void ApplyLevels() {
    fold->set_level(console ? ToSpd(level) : spdlog::level::off);
    if (file) file->set_level(ToSpd(level));
  }

  void DropFile() {
    auto& list = logger.sinks();
    list.erase(std::remove(list.begin(), list.end(), file), list.end());
    file.reset();
    filePath.clear();
  }

  // Writes one line through the logger; a file that failed is dropped and the console told.
  void Put(LogLevel at, std::string_view message) {
    fileError.clear();
    logger.log(ToSpd(at), spdlog::string_view_t(message.data(), message.size()));
    if (fileError.empty() || !file) return;
    const std::string failed = filePath;
    const std::string what = fileError;
    DropFile();
    fileError.clear();
    logger.log(spdlog::level::warn,
               "log file " + failed + " cannot be written (" + what + "); logging to the console only");
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Trace(const std::string& message) { Write(LogLevel::Trace, message); }
void Log::Debug(const std::string& message) { Write(LogLevel::Debug, message); }
void Log::Info(const std::string& message) { Write(LogLevel::Info, message); }
void Log::Warning(const std::string& message) { Write(LogLevel::Warning, message); }
void Log::Error(const std::string& message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, const std::string& message) {
  if (level == LogLevel::Off) return;
  auto& state = State();
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(state.mutex);
    if (level >= state.level) state.Put(level, message);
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

void Log::SetLevel(LogLevel level) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.fold->EndRun();
  state.level = level;
  state.ApplyLevels();
}

LogLevel Log::Level() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.level;
}

std::optional<LogLevel> Log::LevelFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "trace") return LogLevel::Trace;
  if (lower == "debug") return LogLevel::Debug;
  if (lower == "info") return LogLevel::Info;
  if (lower == "warn" || lower == "warning") return LogLevel::Warning;
  if (lower == "error") return LogLevel::Error;
  if (lower == "off") return LogLevel::Off;
  return std::nullopt;
}

const std::vector<std::string>& Log::LevelNames() {
  static const std::vector<std::string> names = {"trace", "debug", "info", "warn", "error", "off"};
  return names;
}

void Log::SetConsole(bool on) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.fold->EndRun();
  state.console = on;
  state.ApplyLevels();
}

void Log::SetConsoleStream(std::FILE* stream) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.fold->EndRun();
  state.stream->SetStream(stream);
}

void Log::Flush() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.fold->EndRun();
  state.logger.flush();
}

bool Log::OpenFile(const std::string& path, std::size_t maxBytes) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (state.file) state.DropFile();
  try {
    state.file = std::make_shared<RotatingFileSink>(path, maxBytes);
  } catch (const std::exception& e) {
    state.file.reset();
    state.Put(LogLevel::Warning,
              "log file " + path + " cannot be opened (" + e.what() + "); logging to the console only");
    return false;
  }
  state.file->set_formatter(std::make_unique<LineFormatter>(state.start, true));
  state.filePath = path;
  state.logger.sinks().push_back(state.file);
  state.ApplyLevels();
  return true;
}

void Log::CloseFile() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (state.file) {
    state.file->flush();
    state.DropFile();
  }
}

std::string Log::FilePath() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  return state.filePath;
}

}  // namespace engine
