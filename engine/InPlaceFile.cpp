#include "engine/InPlaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// Closes `fd` (when open) and returns the refusal, leaving errno as `err`.
Error Refuse(int fd, int err, std::string why) {
  if (fd >= 0) ::close(fd);
  errno = err;
  return Error(std::move(why));
}

}  // namespace

Result<int> InPlaceFile::Open(const std::string& path, Mode mode) {
  const std::filesystem::path target(path);
  const std::string folder = target.parent_path().empty() ? std::string(".") : target.parent_path().string();
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return Refuse(-1, EISDIR, path + " names no file");

  // The name is looked up in the folder that was opened, so the checks below and the write
  // are about one and the same file.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    const int err = errno;
    return Refuse(-1, err, "cannot open the folder " + folder + ": " + std::strerror(err));
  }
  // Non-blocking, so that a pipe in the file's place cannot hold the open up; the flag is
  // taken off again before any write.
  const int flags =
      O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : 0);
  const int fd = ::openat(dirFd, name.c_str(), flags, 0644);
  if (fd < 0) {
    const int err = errno;
    struct stat link{};
    const bool isLink =
        err == ELOOP && ::fstatat(dirFd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
    ::close(dirFd);
    if (isLink) return Refuse(-1, err, path + " is a symbolic link; nothing is written through it");
    if (err == ENXIO) return Refuse(-1, err, path + " is not a regular file");
    return Refuse(-1, err, "cannot open " + path + ": " + std::strerror(err));
  }
  struct stat file{};
  struct stat dir{};
  const bool stated = ::fstat(fd, &file) == 0 && ::fstat(dirFd, &dir) == 0;
  const int statErr = errno;
  ::close(dirFd);
  if (!stated) return Refuse(fd, statErr, "cannot look at " + path + ": " + std::strerror(statErr));
  // A device node is written as the device (the log into /dev/full, say): only the system's
  // administrator can make one. A pipe or socket anyone can, and a write to it can stall.
  if (!S_ISREG(file.st_mode) && !S_ISCHR(file.st_mode)) return Refuse(fd, EPERM, path + " is not a regular file");
  if (file.st_nlink != 1) {
    return Refuse(fd, EMLINK,
                  path + " has " + std::to_string(file.st_nlink) + " links; a file with another name is not changed");
  }
  if (file.st_dev != dir.st_dev) return Refuse(fd, EXDEV, path + " is of another file system than its folder");
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int err = errno;
    return Refuse(fd, err, "cannot set up " + path + ": " + std::strerror(err));
  }
  if (mode == Mode::Truncate && S_ISREG(file.st_mode) && ::ftruncate(fd, 0) != 0) {
    const int err = errno;
    return Refuse(fd, err, "cannot empty " + path + ": " + std::strerror(err));
  }
  return fd;
}

bool InPlaceFile::WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace engine
