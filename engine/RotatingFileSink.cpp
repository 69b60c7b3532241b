#include "engine/RotatingFileSink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include <spdlog/common.h>

#include "engine/InPlaceFile.h"

namespace engine {

RotatingFileSink::RotatingFileSink(std::string path, std::size_t maxBytes)
    : path_(std::move(path)), maxBytes_(std::max<std::size_t>(maxBytes, 1)) {
  Open(false);
}

RotatingFileSink::~RotatingFileSink() {
  if (fd_ >= 0) ::close(fd_);
}

std::string RotatingFileSink::RotatedName(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  // A leading dot starts a hidden name, not an extension.
  const std::size_t dot = name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot != 0;
  const std::string rotated = hasExtension ? name.substr(0, dot) + ".1" + name.substr(dot) : name + ".1";
  return (p.parent_path() / rotated).string();
}

void RotatingFileSink::Open(bool empty) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  Result<int> opened = InPlaceFile::Open(path_, empty ? InPlaceFile::Mode::Truncate : InPlaceFile::Mode::Append);
  if (!opened) throw spdlog::spdlog_ex(opened.error());
  fd_ = *opened;
  struct stat info{};
  if (::fstat(fd_, &info) == 0) size_ = static_cast<std::size_t>(info.st_size);
}

void RotatingFileSink::Rotate() {
  ::close(fd_);
  fd_ = -1;
  // The rename replaces whatever had the rotated name (a link included) without following it.
  if (::rename(path_.c_str(), RotatedName(path_).c_str()) != 0) {
    const int err = errno;
    // The file is emptied all the same, so that it does not grow past its limit.
    Open(true);
    throw spdlog::spdlog_ex("cannot rename " + path_ + " to " + RotatedName(path_) + ": " + std::strerror(err));
  }
  Open(true);
}

void RotatingFileSink::sink_it_(const spdlog::details::log_msg& msg) {
  if (fd_ < 0) throw spdlog::spdlog_ex(path_ + " is not open");
  spdlog::memory_buf_t formatted;
  formatter_->format(msg, formatted);
  // A full file starts anew before the line, unless it is empty (a single line over the limit).
  if (size_ + formatted.size() > maxBytes_ && size_ > 0) Rotate();
  if (!InPlaceFile::WriteAll(fd_, formatted.data(), formatted.size())) {
    const int err = errno;
    struct stat info{};
    if (::fstat(fd_, &info) == 0) size_ = static_cast<std::size_t>(info.st_size);
    throw spdlog::spdlog_ex("cannot write " + path_ + ": " + std::strerror(err));
  }
  size_ += formatted.size();
}

}  // namespace engine
