#include "engine/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/Result.h"

namespace engine {
namespace {

std::string Why() { return std::strerror(errno); }

// Whether a new file can be made in the folder: an unnamed one where the file system has
// them, otherwise a named one removed at once. Permission bits alone do not say it (a
// read-only file system, a folder of another user, root).
Result<void> CanCreateFiles(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Error(Why());
  std::string name = folder + "/.deadlane-probe.XXXXXX";
  fd = ::mkstemp(name.data());
  if (fd < 0) return Error(Why());
  ::close(fd);
  ::unlink(name.c_str());
  return {};
}

// The process that wrote its id into the lock file, for the message.
std::string Holder(int fd) {
  char buffer[32] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return "";
  const long pid = std::strtol(buffer, nullptr, 10);
  return pid > 0 ? " (process " + std::to_string(pid) + ")" : "";
}

}  // namespace

DataFolderLock::~DataFolderLock() { Release(); }

void DataFolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

DataFolderLock::Outcome DataFolderLock::Acquire(const std::string& folder) { return Lock(folder, true); }

DataFolderLock::Outcome DataFolderLock::AcquireIfPresent(const std::string& folder) { return Lock(folder, false); }

DataFolderLock::Outcome DataFolderLock::Lock(const std::string& folder, bool create) {
  Release();
  const std::string shown = folder.empty() ? std::string(".") : folder;
  auto unusable = [&](const std::string& why) {
    return Outcome{Status::Unusable, "the data folder " + shown + " cannot be used: " + why};
  };
  std::error_code ec;
  if (create) {
    std::filesystem::create_directories(shown, ec);
    if (!std::filesystem::is_directory(shown)) {
      return unusable(std::filesystem::exists(shown) ? "something that is not a folder is in its place"
                                                     : "it cannot be created (" + ec.message() + ")");
    }
  }
  const std::string path = shown + "/" + kFileName;
  // Close-on-exec: a program the game starts (the address opener) must not keep the lock.
  // A program that only checks opens it for reading, which is all a lock needs.
  const int flags = (create ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) {
    if (!create && errno == ENOENT) return Outcome{Status::Held, ""};
    return unusable("no file can be made in it (" + path + ": " + Why() + ")");
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    std::string holder = Holder(fd);
    ::close(fd);
    if (err == EWOULDBLOCK) {
      return Outcome{Status::InUse, "the data folder " + shown + " is in use by another game" + holder +
                                        "; one game at a time may use a data folder"};
    }
    errno = err;
    return unusable("cannot lock " + path + ": " + Why());
  }
  if (create) {
    if (const auto creatable = CanCreateFiles(shown); !creatable) {
      ::close(fd);
      return unusable("no file can be made in it (" + creatable.error() + ")");
    }
  }
  // Our process id, for the message a second program shows.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (create && ::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  fd_ = fd;
  return Outcome{Status::Held, ""};
}

}  // namespace engine
