#pragma once
// The log's file: lines appended to one file that, at its size limit, becomes NAME.1.EXT
// (replacing the one before) while a new one starts. Opened through InPlaceFile, so the log is
// never written through a link or into a file with another name; a file that cannot be used
// that way is refused as one that cannot be opened.

#include <cstddef>
#include <string>

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>

namespace engine {

class RotatingFileSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 public:
  // Opens (or creates) `path` for appending; throws spdlog::spdlog_ex saying why it cannot.
  RotatingFileSink(std::string path, std::size_t maxBytes);
  ~RotatingFileSink() override;
  RotatingFileSink(const RotatingFileSink&) = delete;
  RotatingFileSink& operator=(const RotatingFileSink&) = delete;

  // The name the file takes when it is full: "deadlane.log" becomes "deadlane.1.log".
  static std::string RotatedName(const std::string& path);

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override {}  // every line is written as it comes, with no buffer of ours

 private:
  void Open(bool empty);
  void Rotate();

  std::string path_;
  std::size_t maxBytes_;
  std::size_t size_ = 0;
  int fd_ = -1;
};

}  // namespace engine
