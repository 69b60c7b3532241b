/*
 * Turns calendar fields and clock readings into tick counts, and tick counts back into fields and
 * text. FromParts and UtcNow go through std::chrono's count of days from 1970 and add kEpochDays
 * to reach year 1; Ymd takes the same number off again for Year, Month and Day. Format builds its
 * text from the field getters, and ToString is Format with a fixed pattern.
 */
#include "engine/DateTime.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace engine {
namespace {

using namespace std::chrono;

// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t kEpochDays = 719'162;
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999

year_month_day Ymd(std::int64_t ticks) {
  // The division drops the time of day. Ticks 0 gives day -719162, which sys_days turns into
  // 0001-01-01.
  std::int64_t days = ticks / DateTime::kTicksPerDay - kEpochDays;
  return year_month_day{sys_days{std::chrono::days{days}}};
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
  // Month and day are cast to unsigned below, so negative values have to be turned away here.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  // 30 February passes the range checks above; ok() knows the month lengths and leap years and
  // refuses it.
  if (!ymd.ok()) return std::nullopt;
  std::int64_t days = sys_days{ymd}.time_since_epoch().count() + kEpochDays;
  std::int64_t secs = days * 86'400 + hour * 3600 + minute * 60 + second;
  return DateTime{secs * kTicksPerSecond};
}

DateTime DateTime::UtcNow() {
  auto now = system_clock::now().time_since_epoch();
  // A microsecond is ten ticks, so 1.5 seconds after the epoch adds 15,000,000 ticks to the 1970
  // offset.
  std::int64_t t = duration_cast<microseconds>(now).count() * 10 + kEpochDays * kTicksPerDay;
  return DateTime{t};
}

DateTime DateTime::Now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  DateTime utc = UtcNow();
  return utc.AddSeconds(static_cast<double>(local.tm_gmtoff));
}

int DateTime::Year() const { return static_cast<int>(Ymd(ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(Ymd(ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(Ymd(ticks).day())); }

DateTime DateTime::AddSeconds(double seconds) const {
  double t = static_cast<double>(ticks) + seconds * kTicksPerSecond;
  // Out-of-range sums are clamped before the cast, because converting a double that does not fit
  // an int64 is undefined.
  if (t < 0) return DateTime{0};
  if (t > static_cast<double>(kMaxTicks)) return DateTime{kMaxTicks};
  return DateTime{static_cast<std::int64_t>(t)};
}

std::string DateTime::ToString() const { return Format("yyyy-MM-dd HH:mm:ss"); }

std::string DateTime::Format(const std::string& pattern) const {
  std::string out;
  char buf[8];
  for (std::size_t i = 0; i < pattern.size();) {
    // Matching is case-sensitive: MM is the month and mm the minute. A lone letter matches no
    // token, so "d/MM" in March gives "d/03".
    auto starts = [&](const char* token) { return pattern.compare(i, std::strlen(token), token) == 0; };
    if (starts("yyyy")) {
      std::snprintf(buf, sizeof buf, "%04d", Year());
      out += buf;
      i += 4;
    } else if (starts("MM")) {
      std::snprintf(buf, sizeof buf, "%02d", Month());
      out += buf;
      i += 2;
    } else if (starts("dd")) {
      std::snprintf(buf, sizeof buf, "%02d", Day());
      out += buf;
      i += 2;
    } else if (starts("HH")) {
      std::snprintf(buf, sizeof buf, "%02d", Hour());
      out += buf;
      i += 2;
    } else if (starts("mm")) {
      std::snprintf(buf, sizeof buf, "%02d", Minute());
      out += buf;
      i += 2;
    } else if (starts("ss")) {
      std::snprintf(buf, sizeof buf, "%02d", Second());
      out += buf;
      i += 2;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

}  // namespace engine
