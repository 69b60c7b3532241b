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

#include "engine/InPlaceFile.h"
#include "engine/Log.h"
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

// The process that wrote its id into the lock file, for the message; nothing when the file is
// gone or holds no number.
std::string Holder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "";
  char buffer[32] = {};
  struct stat info{};
  const ssize_t n = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? ::pread(fd, buffer, sizeof buffer - 1, 0) : -1;
  ::close(fd);
  if (n <= 0) return "";
  const long pid = std::strtol(buffer, nullptr, 10);
  return pid > 0 ? " (process " + std::to_string(pid) + ")" : "";
}

// Our process id in the lock file, for the message a second program shows and for people.
// What stands in the file's place and must not be written through (a link, a file with
// another name) is replaced by a file of our own; the lock does not depend on it.
void WriteProcessId(const std::string& path) {
  const std::string pid = std::to_string(::getpid()) + "\n";
  Result<int> opened = InPlaceFile::Open(path, InPlaceFile::Mode::Truncate);
  if (!opened && errno != ENOENT && errno != EACCES) {
    Log::Warning(opened.error() + "; it is replaced by a new lock file");
    if (::unlink(path.c_str()) == 0) opened = InPlaceFile::Open(path, InPlaceFile::Mode::Truncate);
  }
  if (!opened) {
    Log::Warning("the process id is not written into " + path + ": " + opened.error());
    return;
  }
  if (!InPlaceFile::WriteAll(*opened, pid.data(), pid.size())) {
    Log::Warning("the process id is not written into " + path + ": " + Why());
  }
  ::close(*opened);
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
  // The lock is held on the folder itself, not on a file in it: whatever happens to the files
  // inside (the lock file deleted, renamed or replaced), a second program meets the same lock.
  // Close-on-exec: a program the game starts (the address opener) must not keep it.
  int fd = ::open(shown.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (!create && (errno == ENOENT || errno == ENOTDIR)) return Outcome{Status::Held, ""};
    return unusable("it cannot be opened (" + Why() + ")");
  }
  const std::string path = shown + "/" + kFileName;
  int err = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
  if (err == EBADF || err == ENOLCK) {
    // A file system that locks only files open for writing (NFS, whose client emulates these
    // locks so) cannot lock a folder: the lock file is locked instead, which holds for as long
    // as nobody removes it.
    ::close(fd);
    fd = ::open(path.c_str(), O_RDWR | (create ? O_CREAT : 0) | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      if (!create && errno == ENOENT) return Outcome{Status::Held, ""};
      return unusable("no file can be made in it (" + path + ": " + Why() + ")");
    }
    err = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
  }
  if (err != 0) {
    ::close(fd);
    if (err == EWOULDBLOCK) {
      return Outcome{Status::InUse, "the data folder " + shown + " is in use by another game" + Holder(path) +
                                        "; one game at a time may use a data folder"};
    }
    errno = err;
    return unusable("cannot lock it (" + Why() + ")");
  }
  if (create) {
    if (const auto creatable = CanCreateFiles(shown); !creatable) {
      ::close(fd);
      return unusable("no file can be made in it (" + creatable.error() + ")");
    }
    WriteProcessId(path);
  }
  fd_ = fd;
  return Outcome{Status::Held, ""};
}

}  // namespace engine
