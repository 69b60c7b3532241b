#pragma once
// The engine's log: levelled messages to standard output, to a size-capped file in the data
// folder, and to any listening sinks. Every message is one line: control characters in it are
// shown escaped. The console folds a run of identical messages into one line with a count and
// sums up a message that floods it; the file keeps every line.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// In rising order of importance; Off is only a threshold (nothing is shown).
enum class LogLevel { Trace, Debug, Info, Warning, Error, Off };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // The file is kept below this size: when a line would pass it, the file becomes the one
  // previous file (NAME.1.EXT, replacing the older one) and a new file starts.
  static constexpr std::size_t kDefaultFileBytes = 4u * 1024u * 1024u;
  // The console shows this many of one message (same level and text) in a second as they come;
  // further ones in that second are counted, and when it is over one line
  // "MESSAGE ... and N more in the last second" stands for them. A message that keeps flooding
  // is then shown only as that line, once a second, until it stops for a whole second.
  static constexpr int kConsoleShownPerSecond = 5;

  static void Trace(const std::string& message);
  static void Debug(const std::string& message);
  static void Info(const std::string& message);
  static void Warning(const std::string& message);
  static void Error(const std::string& message);
  static void Write(LogLevel level, const std::string& message);

  // Sinks receive every message whatever the threshold; the returned id removes the sink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // The lowest level the console and the file show (Info unless set).
  static void SetLevel(LogLevel level);
  static LogLevel Level();
  // "trace", "debug", "info", "warn" (or "warning"), "error", "off"; case does not matter.
  static std::optional<LogLevel> LevelFromName(std::string_view name);
  static const std::vector<std::string>& LevelNames();

  // Whether messages also go to the console (on by default; tests may turn it off).
  static void SetConsole(bool on);
  // Where the console writes (standard output unless set; null restores it). The stream stays
  // the caller's.
  static void SetConsoleStream(std::FILE* stream);
  // Ends a folded run and every second of a flooding message: their count lines are written
  // now, so that what is printed next (the headless summary) comes after every log line.
  static void Flush();
  // Writes the count lines of the flooding messages whose second is over (once a frame), so a
  // flood that stopped is summed up without waiting for the next message.
  static void Tick();

  // Where the log takes its time (the system clock unless set; null restores it): the time of
  // each line and of the console's seconds. Tests step it.
  static void SetClock(Clock clock);

  // Text as one log line shows it: control characters (C0, DEL, and C1 written as UTF-8) and
  // bytes that are not UTF-8 become \xNN, so outside text can neither start a line of its own
  // nor send a terminal commands. Everything else, UTF-8 letters included, stays as it is.
  static std::string Printable(std::string_view text);

  // Writes the log also to this file, appending, with its size capped at maxBytes and one
  // previous file kept. A file that cannot be opened or written leaves the log on the console
  // only, which one warning says; false then.
  static bool OpenFile(const std::string& path, std::size_t maxBytes = kDefaultFileBytes);
  static void CloseFile();
  // The file being written, or empty.
  static std::string FilePath();
};

}  // namespace engine
