#pragma once
// Runs one of the built programs with arguments and collects its output and exit code.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/Spawn.h"

namespace testsupport {

struct ProgramResult {
  int exitCode = -1;
  std::string output;      // standard output and standard error, interleaved
  long peakKilobytes = 0;  // the most resident memory the program had at one time

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final newline adds no empty line, but blank lines between are kept: "a\n\nb\n" gives "a",
    // "", "b".
    while (start < output.size()) {
      std::size_t end = output.find('\n', start);
      if (end == std::string::npos) end = output.size();
      lines.push_back(output.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  std::string LastLine() const {
    auto lines = Lines();
    return lines.empty() ? std::string() : lines.back();
  }
  bool Contains(const std::string& text) const { return output.find(text) != std::string::npos; }
};

// Runs with the environment of the test changed by the entries: NAME=VALUE sets a variable,
// a bare NAME removes it.
inline ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                                const std::vector<std::string>& environment);

inline ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args) {
  return RunProgram(path, args, {});
}

inline ProgramResult RunProgram(const std::string& path, const std::vector<std::string>& args,
                                const std::vector<std::string>& environment) {
  ProgramResult result;
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool changed = false;
    for (const auto& c : environment) changed = changed || nameOf(c) == nameOf(entry);
    if (!changed) envStrings.push_back(entry);
  }
  for (const auto& c : environment) {
    if (c.find('=') != std::string::npos) envStrings.push_back(c);
  }
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  const Spawned spawned = SpawnPiped(path, args, true, envp.data());
  if (spawned.pid < 0) return result;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(spawned.output, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(spawned.output);
  int status = 0;
  struct rusage usage{};
  while (::wait4(spawned.pid, &status, 0, &usage) < 0 && errno == EINTR) {}
  result.peakKilobytes = usage.ru_maxrss;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace testsupport
