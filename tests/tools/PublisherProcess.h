#pragma once
// Runs the built deadlane-publisher as a fresh process with its standard output and standard
// error on one pipe, and reads what it prints.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

class PublisherProcess {
 public:
  // `--port 0` (a free port) unless `arguments` name one.
  explicit PublisherProcess(const std::filesystem::path& root, std::vector<std::string> arguments = {}) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    std::vector<std::string> all = {std::string(DEADLANE_BINARY_DIR) + "/tools/deadlane-publisher", "--root",
                                    root.string()};
    bool port = false;
    for (const std::string& argument : arguments) port = port || argument == "--port";
    if (!port) arguments.insert(arguments.begin(), {"--port", "0"});
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
  }
  ~PublisherProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) {
      ::close(out_);
    }
  }
  PublisherProcess(const PublisherProcess&) = delete;
  PublisherProcess& operator=(const PublisherProcess&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads the output until it holds a full line or until it closes or ten seconds pass.
  std::string ReadLine() {
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      if (!ReadMore()) {
        return std::exchange(buffer_, std::string());
      }
    }
  }
  std::string ReadAll() {
    while (ReadMore()) {}
    return std::exchange(buffer_, std::string());
  }

  // The port of the first line, "listening on http://HOST:PORT", or 0.
  int ReadListeningPort() {
    const std::string line = ReadLine();
    const std::string announced = "listening on http://";
    const std::size_t colon = line.rfind(':');
    if (line.rfind(announced, 0) != 0 || colon == std::string::npos || colon + 1 == line.size() ||
        line.find_first_not_of("0123456789", colon + 1) != std::string::npos) {
      firstLine_ = line;
      return 0;
    }
    return std::stoi(line.substr(colon + 1));
  }
  // What the first line was when it did not announce a port.
  const std::string& firstLine() const { return firstLine_; }

  // Waits up to ten seconds for the process to end by itself; its exit status, or -1.
  int Wait() {
    for (int i = 0; i < 1000; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  // Sends SIGTERM and waits up to ten seconds; the exit status, or -1.
  int Stop() {
    ::kill(pid_, SIGTERM);
    return Wait();
  }

 private:
  bool ReadMore() {
    pollfd fd{out_, POLLIN, 0};
    if (::poll(&fd, 1, 10000) <= 0) {
      return false;
    }
    char chunk[4096];
    const ssize_t n = ::read(out_, chunk, sizeof chunk);
    if (n <= 0) {
      return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  std::string firstLine_;
};
