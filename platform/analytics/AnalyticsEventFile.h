#pragma once
// One analytics service's record of what it was told: a JSON-lines file in the persistent data
// folder, one object per line, each stamped with a process-wide sequence number and the time.

#include <cstdint>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class AnalyticsEventFile {
 public:
  explicit AnalyticsEventFile(std::string fileName);
  AnalyticsEventFile(const AnalyticsEventFile&) = delete;
  AnalyticsEventFile& operator=(const AnalyticsEventFile&) = delete;

  // Writes {"seq": n, "time": "YYYY-MM-DDTHH:MM:SS.mmmZ", ...record} as one line and flushes it.
  // "seq" grows across all the services' files, so their lines can be put in call order.
  // Text that is not valid UTF-8 is written with replacement characters; a file that cannot
  // be written is reported in the log once (until a write to it works again) and the event
  // is dropped.
  void Append(const nlohmann::ordered_json& record);

  // The file in the current persistent data folder.
  std::string Path() const;
  const std::string& fileName() const { return fileName_; }

  // UTC wall-clock time with milliseconds, as written in "time".
  static std::string TimestampNow();

 private:
  const std::string fileName_;
  std::mutex mutex_;
  std::string failingPath_;  // the path last reported as unwritable
};

}  // namespace platform
