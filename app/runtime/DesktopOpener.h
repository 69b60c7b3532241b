#pragma once
// Hands an address to the desktop's opener program (xdg-open) as its one argument, started
// directly with an argument vector: no shell ever reads the address.

#include <sys/types.h>

#include <functional>
#include <string>

class DesktopOpener {
 public:
  // Told of an address that could not be opened: the opener is missing, or it ended with a
  // failure (no browser, no handler for the scheme). Called on the thread that waits for the
  // opener, or at once when it cannot start.
  using Failed = std::function<void(const std::string& url)>;

  explicit DesktopOpener(std::string program = "xdg-open", Failed failed = {})
      : program_(std::move(program)), failed_(std::move(failed)) {}

  // Starts the program with the address as its only argument; the program is waited for in
  // the background. False when it could not be started.
  bool Open(const std::string& url) const;
  // Starts it and returns its process id (-1 on failure); the caller waits for it.
  pid_t Spawn(const std::string& url) const;

  // Whether a graphical session is there to open addresses in.
  static bool DisplayAvailable();

 private:
  std::string program_;
  Failed failed_;
};
