#pragma once
// The engine's log: levelled messages to standard output and to any test sinks.

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Info(const std::string& message);
  static void Warning(const std::string& message);
  static void Error(const std::string& message);
  static void Write(LogLevel level, const std::string& message);

  // Sinks receive every message; the returned id removes the sink again.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Whether messages also go to standard output (on by default; tests may turn it off).
  static void SetConsole(bool on);
};

}  // namespace engine
