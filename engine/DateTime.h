#pragma once
// A calendar date and time without a time zone, counted in 100-nanosecond ticks from
// 1 January of year 1 (the range and resolution the save file and server texts use).

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct DateTime {
  std::int64_t ticks = 0;  // 0 is the earliest representable date

  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = kTicksPerSecond * 86'400;

  static DateTime MinValue() { return DateTime{0}; }
  // A valid calendar date and time, or nothing (month 13, 30 February, hour 24, ...).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // The device's local date and time.
  static DateTime Now();
  static DateTime UtcNow();

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((ticks / (kTicksPerSecond * 3600)) % 24); }
  int Minute() const { return static_cast<int>((ticks / (kTicksPerSecond * 60)) % 60); }
  int Second() const { return static_cast<int>((ticks / kTicksPerSecond) % 60); }
  DateTime Date() const { return DateTime{ticks - ticks % kTicksPerDay}; }

  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(double days) const { return AddSeconds(days * 86'400.0); }
  double SecondsSince(const DateTime& earlier) const {
    return static_cast<double>(ticks - earlier.ticks) / kTicksPerSecond;
  }

  // "yyyy-MM-dd HH:mm:ss"
  std::string ToString() const;
  // Formats with the pattern letters yyyy, MM, dd, HH, mm, ss; other characters are copied.
  std::string Format(const std::string& pattern) const;

  auto operator<=>(const DateTime&) const = default;
};

}  // namespace engine
