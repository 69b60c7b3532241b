#pragma once
// Starts the test helper program (tests/helper) for the tests that need a process they can
// kill or limit. A fresh program, not a fork: a forked copy of a threaded test process may
// block forever on a lock another thread held at the fork (the sanitizers' allocator's, say).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/Spawn.h"

namespace testsupport {

// One run of the helper: `mode` and its arguments. What the helper reports (numbers, see
// tests/helper/TestHelper.cpp) comes through a pipe on its standard output; its standard error
// is the test's. A run still going when the object goes is killed.
class HelperProcess {
 public:
  explicit HelperProcess(const std::vector<std::string>& args) {
    const Spawned spawned = SpawnPiped(DEADLANE_TEST_HELPER, args, false);
    pid_ = spawned.pid;
    reports_ = spawned.output;
  }
  ~HelperProcess() {
    if (pid_ > 0) {
      Kill();
      Wait();
    }
    if (reports_ >= 0) ::close(reports_);
  }
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  bool started() const { return pid_ > 0; }

  // The next number the helper reported; false once it has closed its output (it ended).
  bool Next(int& value) {
    if (reports_ < 0) return false;
    char* at = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
      const ssize_t n = ::read(reports_, at + got, sizeof value - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

  void Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
  }

  // Waits for the end; the raw wait status, or -1 when there is no process.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
    return status;
  }

  // One round of a kill loop: waits for the helper's first report (it is at work), lets it
  // work for delayMicros, kills it and reads what it reported before it died: `reported` takes
  // the last number after the first report, and keeps its value when none came. A failure when
  // the helper did not start or stopped by itself.
  ::testing::AssertionResult KillAfterFirstReport(int delayMicros, int& reported, const char* what) {
    if (!started()) return ::testing::AssertionFailure() << "the " << what << " did not start";
    int k = 0;
    if (!Next(k)) return ::testing::AssertionFailure() << "the " << what << " did not start";
    ::usleep(static_cast<useconds_t>(delayMicros));
    Kill();
    const int status = Wait();
    if (!WIFSIGNALED(status)) {
      return ::testing::AssertionFailure() << "the " << what << " stopped by itself: " << WEXITSTATUS(status);
    }
    while (Next(k)) reported = k;
    return ::testing::AssertionSuccess();
  }

  // Waits for the end; the exit code, or -1 when it did not exit by itself.
  int ExitCode() {
    const int status = Wait();
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int reports_ = -1;
};

}  // namespace testsupport
