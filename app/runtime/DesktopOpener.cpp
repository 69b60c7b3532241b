#include "app/runtime/DesktopOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/Log.h"

extern char** environ;

pid_t DesktopOpener::Spawn(const std::string& url) const {
  // Copies, because the argument vector needs writable character pointers; they must live until
  // the spawn call returns.
  std::string program = program_;
  std::string argument = url;
  std::vector<char*> argv{program.data(), argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads an empty standard input instead of sharing this program's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    engine::Log::Error("cannot start " + program_ + " to open an address");
    return -1;
  }
  return pid;
}

bool DesktopOpener::Open(const std::string& url) const {
  pid_t pid = Spawn(url);
  if (pid < 0) {
    if (failed_) failed_(url);
    return false;
  }
  std::thread([pid, url, failed = failed_] {
    int status = 0;
    const bool waited = ::waitpid(pid, &status, 0) == pid;
    if (waited && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && failed) failed(url);
  }).detach();
  return true;
}

bool DesktopOpener::DisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}
