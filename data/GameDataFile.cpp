#include "data/GameDataFile.h"

#include "engine/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Describe(const char* what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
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
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.status = ReadStatus::Unreadable;
        result.message = Describe("cannot inspect", path, errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.status = ReadStatus::Unreadable;
        result.message = path + " is not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize) {
        result.status = ReadStatus::Corrupt;
        result.message = path + " is larger than any save file";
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
                    result.message = path + " is larger than any save file";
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
    case GameDataNrbfReader::Failure::None:
        result.record = std::move(decoded.record);
        return result;
    case GameDataNrbfReader::Failure::Truncated:
        result.status = ReadStatus::Truncated;
        break;
    case GameDataNrbfReader::Failure::ForeignClass:
        result.status = ReadStatus::ForeignClass;
        break;
    case GameDataNrbfReader::Failure::Corrupt:
        result.status = ReadStatus::Corrupt;
        break;
    }
    result.message = path + ": " + decoded.message;
    return result;
}

bool GameDataFile::Write(const std::string& path, const GameData& data, std::string* error,
                         const GameDataNrbfWriter::Options& options) {
    std::vector<std::uint8_t> bytes;
    if (!GameDataNrbfWriter::Write(data, bytes, options)) {
        return Fail(error, "the record holds a text or list too long to store");
    }
    return engine::AtomicFile::WriteIfChanged(path, std::string(bytes.begin(), bytes.end()), error);
}

bool GameDataFile::Write(const std::string& path, const GameData& data, std::string* error) {
    return Write(path, data, error, GameDataNrbfWriter::Options{});
}
