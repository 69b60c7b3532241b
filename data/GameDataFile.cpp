#include "data/GameDataFile.h"

#include "engine/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

std::string Describe(const char* what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

}  // namespace

GameDataFile::ReadResult GameDataFile::Read(const std::string& path) {
  ReadResult result;
  // Non-blocking, so that a pipe or device put in the file's place cannot stall the load.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    result.status = error == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
    result.message = Describe("cannot open", path, error);
    return result;
  }
  std::vector<std::uint8_t> bytes;
  struct stat info{};
  if (::fstat(fd, &info) != 0) {
    result.status = ReadStatus::Unreadable;
    result.message = Describe("cannot inspect", path, errno);
  } else if (!S_ISREG(info.st_mode)) {
    result.status = ReadStatus::Unreadable;
    result.message = path + " is not a regular file";
  } else if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize) {
    result.status = ReadStatus::Corrupt;
    result.message = path + " is larger than any record the game stores";
  } else {
    // One byte more than the size, to notice a file that grew while it was read.
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result.status = ReadStatus::Unreadable;
        result.message = Describe("cannot read", path, errno);
        break;
      }
      if (n == 0) {
        result.status = ReadStatus::Ok;
        break;
      }
      done += static_cast<std::size_t>(n);
      if (done == bytes.size()) {
        if (bytes.size() > kMaxFileSize) {
          result.status = ReadStatus::Corrupt;
          result.message = path + " is larger than any record the game stores";
          break;
        }
        bytes.resize(std::min(bytes.size() * 2, kMaxFileSize + 1));
      }
    }
    bytes.resize(done);
  }
  ::close(fd);
  if (result.status != ReadStatus::Ok) return result;

  GameDataNrbfReader::Result decoded = GameDataNrbfReader::Read(bytes);
  switch (decoded.failure) {
    case GameDataNrbfReader::Failure::None: result.record = std::move(decoded.record); return result;
    case GameDataNrbfReader::Failure::Truncated: result.status = ReadStatus::Truncated; break;
    case GameDataNrbfReader::Failure::ForeignClass: result.status = ReadStatus::ForeignClass; break;
    case GameDataNrbfReader::Failure::Corrupt: result.status = ReadStatus::Corrupt; break;
  }
  result.message = path + ": " + decoded.message;
  return result;
}

engine::Result<void> GameDataFile::Write(const std::string& path, const GameData& data,
                                         const GameDataNrbfWriter::Options& options) {
  std::vector<std::uint8_t> bytes;
  if (!GameDataNrbfWriter::Write(data, bytes, options)) {
    return engine::Error("the record holds a text or list too long to store");
  }
  return engine::AtomicFile::WriteIfChanged(path, std::string(bytes.begin(), bytes.end()));
}

engine::Result<void> GameDataFile::Write(const std::string& path, const GameData& data) {
  return Write(path, data, GameDataNrbfWriter::Options{});
}

std::string_view GameDataFile::AsideKind(ReadStatus status) {
  switch (status) {
    case ReadStatus::Unreadable: return "unreadable";
    case ReadStatus::Truncated: return "truncated";
    case ReadStatus::ForeignClass: return "foreign";
    case ReadStatus::Corrupt: return "corrupt";
    case ReadStatus::Ok:
    case ReadStatus::Missing: break;
  }
  return "";
}

namespace {

constexpr std::size_t kStampLength = 15;  // yyyyMMddTHHmmss
constexpr long kMaxRepeat = 9999999;      // the most digits AsideOrder reads

// The order of a moved-aside name after its kind's prefix: its time, then its repeat number
// (none counts as 1). Nothing for a name of another form.
std::optional<std::pair<std::string, long>> AsideOrder(std::string_view rest) {
  if (rest.size() < kStampLength) return std::nullopt;
  for (std::size_t i = 0; i < kStampLength; ++i) {
    const bool ok = i == 8 ? rest[i] == 'T' : rest[i] >= '0' && rest[i] <= '9';
    if (!ok) return std::nullopt;
  }
  long repeat = 1;
  if (rest.size() > kStampLength) {
    const std::string_view suffix = rest.substr(kStampLength);
    if (suffix.size() < 2 || suffix.size() > 8 || suffix[0] != '-') return std::nullopt;
    repeat = 0;
    for (char c : suffix.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      repeat = repeat * 10 + (c - '0');
    }
  }
  return std::pair<std::string, long>(std::string(rest.substr(0, kStampLength)), repeat);
}

}  // namespace

engine::Result<std::string> GameDataFile::MoveAside(const std::string& path, std::string_view kind,
                                                    engine::DateTime when) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string prefix = target.filename().string() + "." + std::string(kind) + "-";
  const std::string stamp = when.Format("yyyyMMddTHHmmss");

  // The copies of this kind already there; only names of the form this function gives count.
  struct Aside {
    std::pair<std::string, long> order;
    fs::path path;
  };
  std::vector<Aside> asides;
  auto list = [&] {
    asides.clear();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      if (auto order = AsideOrder(std::string_view(name).substr(prefix.size()))) asides.push_back({*order, it->path()});
    }
  };
  list();
  // A repeat number above every one this second has had, so that a name deleted as the oldest
  // is never given again to a newer copy (which would then sort as the oldest).
  long repeat = 1;
  for (const auto& aside : asides) {
    if (aside.order.first == stamp) repeat = std::max(repeat, aside.order.second + 1);
  }
  std::string moved;
  for (; repeat <= kMaxRepeat && moved.empty(); ++repeat) {
    const fs::path candidate = folder / (repeat == 1 ? prefix + stamp : prefix + stamp + "-" + std::to_string(repeat));
    struct stat info{};
    if (::lstat(candidate.c_str(), &info) != 0 && errno == ENOENT) moved = candidate.string();
  }
  if (moved.empty()) return engine::Error("no free name beside " + path + " to move it to");
  if (::rename(path.c_str(), moved.c_str()) != 0) return engine::Error(Describe("cannot move aside", path, errno));

  // Oldest first. A copy stamped later than now was made while the clock was ahead, so before
  // this one, whatever its stamp says: those go first.
  list();
  const auto made = [&](const Aside& a) { return std::make_pair(a.order.first <= stamp, a.order); };
  std::sort(asides.begin(), asides.end(), [&](const Aside& a, const Aside& b) { return made(a) < made(b); });
  for (std::size_t i = 0; i + kKeptAside < asides.size(); ++i) {
    // A folder that is not empty stays: nothing inside it is ours to delete.
    std::error_code removeError;
    fs::remove(asides[i].path, removeError);
  }
  return moved;
}
