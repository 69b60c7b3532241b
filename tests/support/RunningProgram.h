#pragma once
// A built program started in the background: its output is read as it comes, each line with
// the moment it arrived, so a test can act while it runs (start a second one, kill it).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Spawn.h"

namespace testsupport {

class RunningProgram {
 public:
  using Clock = std::chrono::steady_clock;
  struct Line {
    double at = 0;  // seconds after the start, when the line arrived
    std::string text;
  };

  RunningProgram(const std::string& path, const std::vector<std::string>& args) : start_(Clock::now()) {
    const Spawned spawned = SpawnPiped(path, args, true);
    pid_ = spawned.pid;
    if (pid_ > 0) reader_ = std::thread([this, fd = spawned.output] { Read(fd); });
  }

  ~RunningProgram() {
    Kill();
    if (reader_.joinable()) reader_.join();
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  double SecondsSinceStart() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

  // Waits until a line containing the text arrives; false when the program ended or the
  // seconds passed first.
  bool WaitForLine(const std::string& text, double seconds) {
    std::unique_lock lock(mutex_);
    std::size_t checked = 0;
    bool seen = false;
    changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
      for (; checked < lines_.size() && !seen; ++checked) seen = lines_[checked].text.find(text) != std::string::npos;
      return seen || ended_;
    });
    return seen;
  }

  // Waits until the program ends, for at most the seconds; whether it ended.
  bool WaitForEnd(double seconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return ended_; });
  }

  // Kills it with SIGKILL if it still runs; returns once it is gone and its output is read.
  void Kill() {
    if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
    Wait();
  }

  // Waits for the end; the exit code, or 128 + the signal that ended it.
  int Wait() {
    if (pid_ > 0 && !reaped_) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      reaped_ = true;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (reader_.joinable()) reader_.join();
    return exitCode_;
  }

  // The lines so far (all of them once Wait or Kill returned).
  std::vector<Line> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  void Read(int fd) {
    std::string partial;
    char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      const double at = SecondsSinceStart();
      partial.append(buffer, static_cast<std::size_t>(n));
      std::lock_guard lock(mutex_);
      std::size_t from = 0;
      for (std::size_t end; (end = partial.find('\n', from)) != std::string::npos; from = end + 1) {
        lines_.push_back({at, partial.substr(from, end - from)});
      }
      partial.erase(0, from);
      changed_.notify_all();
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    if (!partial.empty()) lines_.push_back({SecondsSinceStart(), partial});
    ended_ = true;
    changed_.notify_all();
  }

  const Clock::time_point start_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int exitCode_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Line> lines_;
  bool ended_ = false;
};

}  // namespace testsupport
