#pragma once
// The date texts of the house-ad freshness stamps: today's date written as
// "MM/dd/yyyy 00:00:00", read back by that exact pattern (12-hour field, which also takes 00)
// or by the general rules a date-time text parser of the neutral culture follows.

#include <optional>
#include <string>

#include "engine/DateTime.h"

class HouseAdDates {
 public:
  // Today at 00:00:00 (device time).
  static engine::DateTime Today();
  // "MM/dd/yyyy 00:00:00" of the date.
  static std::string Text(const engine::DateTime& date);
  static std::string TodayText() { return Text(Today()); }
  // Exactly "MM/dd/yyyy hh:mm:ss": two digits each (four for the year), hour 00 to 12.
  static std::optional<engine::DateTime> ParseExact(const std::string& text);
  // The general rules: a date as year-month-day (separated by '-' or '/') or month/day/year,
  // optionally followed by a time hour:minute[:second] (after a space or 'T') and AM or PM.
  // One- or two-digit fields; surrounding blanks are ignored.
  static std::optional<engine::DateTime> ParseGeneral(const std::string& text);
  // Whether a whole day or more lies between the stored date and today.
  static bool IsStale(const engine::DateTime& stored) { return Today().SecondsSince(stored) >= 86400.0; }
};
