#pragma once
// Starts the test helper program (tests/helper) for the tests that need a process they can
// kill or limit. A fresh program, not a fork: a forked copy of a threaded test process may
// block forever on a lock another thread held at the fork (the sanitizers' allocator's, say).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// One run of the helper: `mode` and its arguments. What the helper reports (numbers, see
// tests/helper/TestHelper.cpp) comes through a pipe on its standard output; its standard error
// is the test's. A run still going when the object goes is killed.
class HelperProcess {
 public:
  explicit HelperProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<std::string> all{DEADLANE_TEST_HELPER};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      ::close(fds[0]);
      return;
    }
    reports_ = fds[0];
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
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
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
