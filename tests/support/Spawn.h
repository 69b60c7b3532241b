#pragma once
// Starts a program with its standard input from /dev/null and its output into a pipe that the
// caller reads. The pipe is close-on-exec, so programs that other test threads start at the
// same moment do not hold it open.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

struct Spawned {
  pid_t pid = -1;   // -1: the program could not be started
  int output = -1;  // the pipe's reading end, the caller's to close
};

// Runs `path` with `args`; standard error goes into the pipe too when `withErrors` is set
// (otherwise it stays the test's). `envp` is the program's environment.
inline Spawned SpawnPiped(const std::string& path, const std::vector<std::string>& args, bool withErrors,
                          char** envp = environ) {
  Spawned spawned;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return spawned;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  if (withErrors) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  std::vector<std::string> all{path};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = ::posix_spawn(&spawned.pid, path.c_str(), &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    spawned.pid = -1;
    ::close(fds[0]);
    return spawned;
  }
  spawned.output = fds[0];
  return spawned;
}

}  // namespace testsupport
