#pragma once
// Hands an address to the desktop's opener program (xdg-open) as its one argument, started
// directly with an argument vector: no shell ever reads the address.

#include <sys/types.h>
#include <string>

class DesktopOpener {
 public:
  explicit DesktopOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

  // Starts the program with the address as its only argument; the program is waited for in
  // the background. False when it could not be started.
  bool Open(const std::string& url) const;
  // Starts it and returns its process id (-1 on failure); the caller waits for it.
  pid_t Spawn(const std::string& url) const;

  // Whether a graphical session is there to open addresses in.
  static bool DisplayAvailable();

 private:
  std::string program_;
};
