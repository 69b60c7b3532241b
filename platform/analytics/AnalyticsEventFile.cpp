#include "platform/analytics/AnalyticsEventFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#include "engine/Application.h"
#include "engine/AtomicFile.h"
#include "engine/InPlaceFile.h"
#include "engine/Log.h"

namespace platform {
namespace {

// Atomic because it is shared by all instances, while each mutex guards just its own instance.
std::atomic<std::int64_t> nextSequence{1};

}  // namespace

AnalyticsEventFile::AnalyticsEventFile(std::string fileName) : fileName_(std::move(fileName)) {}

// Worked out at each call, so a changed data folder takes effect with the next record.
std::string AnalyticsEventFile::Path() const { return engine::Application::persistentDataPath() + "/" + fileName_; }

std::string AnalyticsEventFile::TimestampNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

void AnalyticsEventFile::Append(const nlohmann::ordered_json& record) {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["seq"] = nextSequence.fetch_add(1);
  line["time"] = TimestampNow();
  if (record.is_object()) {
    for (auto it = record.begin(); it != record.end(); ++it) line[it.key()] = it.value();
  } else {
    line["record"] = record;
  }
  // Escaped JSON never holds a raw line break, so one record stays one line.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  std::lock_guard lock(mutex_);
  const std::string path = Path();
  // Appended in place, so never through a link or into a file with another name.
  engine::Result<int> opened = engine::InPlaceFile::Open(path, engine::InPlaceFile::Mode::Append);
  if (!opened && errno == ENOENT && engine::AtomicFile::EnsureDirectory(engine::Application::persistentDataPath())) {
    opened = engine::InPlaceFile::Open(path, engine::InPlaceFile::Mode::Append);
  }
  std::string why = opened ? "" : opened.error();
  if (opened) {
    struct stat before{};
    const bool sized = ::fstat(*opened, &before) == 0;
    if (!engine::InPlaceFile::WriteAll(*opened, text.data(), text.size())) {
      why = std::strerror(errno);
      // A record cut short (the disk full, a size limit) would join the next one's line.
      if (sized) {
        [[maybe_unused]] const int undone = ::ftruncate(*opened, before.st_size);
      }
    }
    ::close(*opened);
  }
  if (!why.empty()) {
    if (failingPath_ != path) engine::Log::Warning("analytics record could not be written to " + path + ": " + why);
    failingPath_ = path;
    return;
  }
  failingPath_.clear();
}

}  // namespace platform
