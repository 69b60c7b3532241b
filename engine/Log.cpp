#include "engine/Log.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <iterator>
#include <memory>
#include <mutex>
#include <queue>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include <spdlog/details/log_msg.h>
#include <spdlog/details/null_mutex.h>
#include <spdlog/formatter.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include "engine/RotatingFileSink.h"
#include "engine/Utf8.h"

namespace engine {
namespace {

using LogClock = spdlog::log_clock;

static_assert(std::is_same_v<LogClock, std::chrono::system_clock>, "Log::Clock names spdlog's clock");

// Plain printable ASCII, the common case, is written as it is.
bool NeedsEscape(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return true;
  }
  return false;
}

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
// The message stands at the end of its line, unchanged unless it holds control characters, so
// tools can match it exactly; escaped, it cannot make a line of its own.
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
    const std::string_view text(msg.payload.data(), msg.payload.size());
    if (NeedsEscape(text)) {
      const std::string shown = Log::Printable(text);
      dest.append(shown.data(), shown.data() + shown.size());
    } else {
      dest.append(text.data(), text.data() + text.size());
    }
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
// Only the messages the console shows arrive here (at or above its level, and not held back
// as part of a flood), so hidden messages between two repeats do not break a run.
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

// Sums up a message that floods the console: of one message (level and text) the first few in
// a second pass on, the rest of that second are counted, and when the second is over one line
// "MESSAGE ... and N more in the last second" stands for them. Whatever comes between the
// repeats does not matter, which is where folding consecutive repeats cannot help. A message
// still flooding in the next second passes none of its repeats, only the count line, so a
// steady flood costs the console one line a second. Seconds end when a later message or a
// tick sees that their time is over.
class SummingSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 public:
  explicit SummingSink(std::shared_ptr<spdlog::sinks::sink> target) : target_(std::move(target)) {}

  // Writes the count line of every second that is over at `now`.
  void EndSecondsBefore(LogClock::time_point now) {
    while (!deadlines_.empty()) {
      const Deadline& next = deadlines_.top();
      // A clock set back by more than a second would hold counts for as long: end them.
      if (now < next.at && now + 2 * kSecond >= next.at) break;
      const Deadline due = next;
      deadlines_.pop();
      const auto it = entries_.find(due.key);
      if (it == entries_.end() || it->second.deadline != due.at) continue;  // replaced since
      Entry& entry = it->second;
      if (!entry.counting || entry.held == 0) {
        entries_.erase(it);  // quiet for a whole second: shown as it comes again
        continue;
      }
      Summary(now, entry.level, due.key.substr(1), entry.held);
      // Still flooding unless it stays away for the next second.
      entry.counting = false;
      entry.flooded = true;
      entry.held = 0;
      Schedule(it->first, entry, now);
    }
  }

  // Writes every count now, in the order their seconds began, and forgets what was seen.
  void EndAll(LogClock::time_point now) {
    for (; !deadlines_.empty(); deadlines_.pop()) {
      const Deadline& due = deadlines_.top();
      const auto it = entries_.find(due.key);
      if (it == entries_.end() || it->second.deadline != due.at) continue;
      if (it->second.counting && it->second.held > 0)
        Summary(now, it->second.level, due.key.substr(1), it->second.held);
      entries_.erase(it);
    }
    entries_.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    EndSecondsBefore(msg.time);
    std::string key;
    key.reserve(msg.payload.size() + 1);
    key.push_back(static_cast<char>('0' + static_cast<int>(msg.level)));
    key.append(msg.payload.data(), msg.payload.size());
    auto it = entries_.find(key);
    if (it == entries_.end()) {
      // Many different messages in one second are no flood of one: past this many the rest pass
      // unwatched, which bounds what is kept.
      if (entries_.size() >= kMaxWatched) {
        target_->log(msg);
        return;
      }
      it = entries_.emplace(std::move(key), Entry{}).first;
      Entry& entry = it->second;
      entry.level = msg.level;
      entry.shown = 1;
      Schedule(it->first, entry, msg.time);
      target_->log(msg);
      return;
    }
    Entry& entry = it->second;
    if (!entry.counting) {
      // Back within a second of its count line: still flooding, so this second is counted.
      entry.counting = true;
      entry.held = 1;
      Schedule(it->first, entry, msg.time);
    } else if (!entry.flooded && entry.shown < Log::kConsoleShownPerSecond) {
      ++entry.shown;
      target_->log(msg);
    } else {
      ++entry.held;
    }
  }
  void flush_() override { target_->flush(); }
  void set_formatter_(std::unique_ptr<spdlog::formatter> formatter) override {
    target_->set_formatter(std::move(formatter));
  }

 private:
  static constexpr auto kSecond = std::chrono::seconds(1);
  static constexpr std::size_t kMaxWatched = 4096;

  struct Entry {
    spdlog::level::level_enum level = spdlog::level::info;
    LogClock::time_point deadline;
    bool counting = true;  // a second is running; false: waiting a second for it to flood again
    bool flooded = false;  // it had a count line: its repeats pass no more
    int shown = 0;
    int held = 0;
  };
  struct Deadline {
    LogClock::time_point at;
    std::string key;
    bool operator>(const Deadline& other) const { return at > other.at; }
  };

  void Schedule(const std::string& key, Entry& entry, LogClock::time_point from) {
    entry.deadline = from + kSecond;
    deadlines_.push(Deadline{entry.deadline, key});
  }

  void Summary(LogClock::time_point time, spdlog::level::level_enum level, const std::string& text, int held) {
    const std::string line = text + " ... and " + std::to_string(held) + " more in the last second";
    spdlog::details::log_msg msg(time, spdlog::source_loc{}, "", level, line);
    target_->log(msg);
  }

  std::shared_ptr<spdlog::sinks::sink> target_;
  std::unordered_map<std::string, Entry> entries_;
  std::priority_queue<Deadline, std::vector<Deadline>, std::greater<>> deadlines_;
};

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  bool console = true;
  LogLevel level = LogLevel::Info;
  LogClock::time_point start = LogClock::now();
  Log::Clock clock;  // null: the system clock
  // The console: floods summed up first, then runs of what is shown folded.
  std::shared_ptr<StreamSink> stream = std::make_shared<StreamSink>();
  std::shared_ptr<FoldingSink> fold = std::make_shared<FoldingSink>(stream);
  std::shared_ptr<SummingSink> summing = std::make_shared<SummingSink>(fold);
  std::shared_ptr<RotatingFileSink> file;
  std::string filePath;
  std::string fileError;  // set by the logger's error handler while a line is written
  spdlog::logger logger{"deadlane", summing};

  LogState() {
    summing->set_formatter(std::make_unique<LineFormatter>(start, false));
    logger.set_level(spdlog::level::trace);
    logger.flush_on(spdlog::level::trace);
    logger.set_error_handler([this](const std::string& what) { fileError = what; });
    ApplyLevels();
  }
  ~LogState() {
    std::lock_guard lock(mutex);
    EndConsole();
  }

  LogClock::time_point Now() const { return clock ? clock() : LogClock::now(); }

  // Closes what the console holds back: the flooding messages' counts, then the folded run.
  void EndConsole() {
    summing->EndAll(Now());
    fold->EndRun();
  }

  void ApplyLevels() {
    summing->set_level(console ? ToSpd(level) : spdlog::level::off);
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
    logger.log(Now(), spdlog::source_loc{}, ToSpd(at), spdlog::string_view_t(message.data(), message.size()));
    if (fileError.empty() || !file) return;
    const std::string failed = filePath;
    const std::string what = fileError;
    DropFile();
    fileError.clear();
    logger.log(Now(), spdlog::source_loc{}, spdlog::level::warn,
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
  state.EndConsole();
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
  state.EndConsole();
  state.console = on;
  state.ApplyLevels();
}

void Log::SetConsoleStream(std::FILE* stream) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.EndConsole();
  state.stream->SetStream(stream);
}

void Log::Flush() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.EndConsole();
  state.logger.flush();
}

void Log::Tick() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.summing->EndSecondsBefore(state.Now());
}

void Log::SetClock(Clock clock) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.EndConsole();
  state.clock = std::move(clock);
}

std::string Log::Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  const auto escape = [&out](unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    const std::size_t length = byte < 0x80 ? 0 : Utf8::SequenceLength(text, i);
    // U+0080 to U+009F are the C1 controls: a terminal may act on them as on ESC sequences.
    const bool control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (length == 0 || control) {
      const std::size_t bytes = control ? 2 : 1;
      for (std::size_t k = 0; k < bytes; ++k) escape(static_cast<unsigned char>(text[i + k]));
      i += bytes;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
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
