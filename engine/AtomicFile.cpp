#include "engine/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace engine {
namespace {

// Temporaries created before this moment are not ours.
const std::filesystem::file_time_type kProcessStart = std::filesystem::file_time_type::clock::now();

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// A single write may take only part of the content, so the pointer and remainder advance by what
// was accepted. Interrupted calls are retried, and empty content succeeds without any call.
bool WriteAll(int fd, const std::string& content) {
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Whether the open file holds exactly `content`.
bool Holds(int fd, const std::string& content) {
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) != content.size()) {
    return false;
  }
  std::string buffer(content.size() + 1, '\0');  // one more, to see a file that grew meanwhile
  std::size_t done = 0;
  for (;;) {
    ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
    // A full buffer means the file grew after fstat: with 10 bytes expected the buffer has 11, and
    // filling the last one proves the file is too long.
    if (done == buffer.size()) return false;
  }
  return done == content.size() && std::memcmp(buffer.data(), content.data(), done) == 0;
}

void SyncFolderOf(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) dir = ".";
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

Result<void> AtomicFile::WriteIfChanged(const std::string& path, const std::string& content) {
  // A link is replaced by a file as Write does it, never followed.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    // Equal bytes may still sit only in the system's cache, so the file counts as kept only once
    // flushed; a failed flush leads to a full Write.
    const bool kept = Holds(fd, content) && ::fsync(fd) == 0;
    ::close(fd);
    if (kept) {
      SyncFolderOf(path);
      return {};
    }
  }
  return Write(path, content);
}

bool AtomicFile::Read(const std::string& path, std::string& out) {
  // Non-blocking, so that a pipe or device put in the file's place cannot stall the reader;
  // only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat info{};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  std::string content;
  if (ok) content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // The caller's string is replaced only after a complete read, so it keeps its old value on
  // failure.
  if (ok) out = std::move(content);
  return ok;
}

bool AtomicFile::EnsureDirectory(const std::string& path) {
  std::error_code ec;
  if (path.empty()) return false;
  std::filesystem::create_directories(path, ec);
  // The answer comes from what exists now, not from the creation error, so a folder that was
  // already there counts as success.
  return std::filesystem::is_directory(path, ec);
}

int AtomicFile::RemoveLeftovers(const std::string& path, Leftovers which) {
  // Read with the plain directory calls: this runs at every load of a save file, and the
  // folder's other entries need no more than a look at their names.
  const std::filesystem::path target(path);
  const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
  const std::string prefix = "." + target.filename().string() + ".";
  constexpr std::size_t kSuffix = 6;  // mkstemp's XXXXXX
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return 0;
  const int folderFd = ::dirfd(folder);
  int removed = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name(entry->d_name);
    // For save.dat the prefix is ".save.dat.", 10 characters, so only names of exactly 16
    // characters that begin with it go on to the file check.
    if (name.size() != prefix.size() + kSuffix || name.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st{};
    if (::fstatat(folderFd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    const auto written =
        std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_time<std::chrono::nanoseconds>(
            std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
    // A file last modified before this process started cannot belong to one of its own writes;
    // newer ones need the caller's permission and a suffix of letters or digits.
    bool ours = written < kProcessStart;
    if (!ours && which == Leftovers::AlsoThisProcess) {
      ours = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    }
    if (ours && ::unlinkat(folderFd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(folder);
  return removed;
}

Result<void> AtomicFile::Write(const std::string& path, const std::string& content) {
  std::filesystem::path target(path);
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  if (!EnsureDirectory(dir.string())) return Error("cannot create folder " + dir.string());
  // Messages name the temporary by its pattern: its random letters would make every report
  // of the same failure a new one, and the file is gone by the time the message is read.
  const std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  std::string tmpl = pattern;
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return Error(ErrnoText("cannot create temporary file in " + dir.string()));
  bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  std::string why = ok ? "" : ErrnoText("cannot write " + pattern);
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = ErrnoText("cannot close " + pattern);
  }
  if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
    ok = false;
    why = ErrnoText("cannot rename over " + path);
  }
  if (!ok) {
    ::unlink(tmpl.c_str());
    return Error(why);
  }
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return {};
}

}  // namespace engine
