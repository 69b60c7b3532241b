/*
 * Turns each record into one stamped JSON line and appends it to the service's file. Append builds
 * the text first, then takes the instance's lock to open, write and flush, so no file handle stays
 * open between records.
 */
#include "platform/analytics/AnalyticsEventFile.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/Application.h"
#include "engine/AtomicFile.h"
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
    // A record's own "seq" or "time" would replace the stamp's value but keep its place at the
    // front.
    for (auto it = record.begin(); it != record.end(); ++it) line[it.key()] = it.value();
  } else {
    line["record"] = record;
  }
  // Escaped JSON never holds a raw line break, so one record stays one line.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  std::lock_guard lock(mutex_);
  const std::string path = Path();
  std::ofstream out(path, std::ios::binary | std::ios::app);
  // The folder is created only after an open has failed, then the open is tried once more.
  if (!out && engine::AtomicFile::EnsureDirectory(engine::Application::persistentDataPath())) {
    out.open(path, std::ios::binary | std::ios::app);
  }
  if (out) {
    out << text;
    out.flush();
  }
  // Catches a failed open, write or flush alike.
  if (!out) {
    if (failingPath_ != path) engine::Log::Warning("analytics record could not be written to " + path);
    failingPath_ = path;
    return;
  }
  failingPath_.clear();
}

}  // namespace platform
