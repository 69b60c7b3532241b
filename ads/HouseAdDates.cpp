/*
 * Writes calendar days as fixed-width text and reads date texts back, either by fixed columns or
 * by splitting at separators. Both readers check the text's shape and the 12-hour field
 * themselves, then return what DateTime::FromParts makes of the six numbers. Digits reads the
 * numbers for both, directly in ParseExact and through Fields in ParseGeneral. A text that does
 * not fit gives an empty optional, so callers must test the result before using it.
 */
#include "ads/HouseAdDates.h"

#include <cctype>
#include <vector>

using engine::DateTime;

DateTime HouseAdDates::Today() { return DateTime::Now().Date(); }

std::string HouseAdDates::Text(const DateTime& date) { return date.Date().Format("MM/dd/yyyy HH:mm:ss"); }

namespace {

bool Digits(const std::string& text, std::size_t at, std::size_t count, int& out) {
  // The length test comes first, so text[i] below stays inside the string. After a false return,
  // out may hold part of a number.
  if (at + count > text.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // The cast matters because isdigit is undefined for negative values other than EOF, and a
    // plain char may be negative.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

// Splits "12/18/2026" or "2026-12-18" into numbers; false on anything but digits and one kind
// of separator.
bool Fields(const std::string& text, char separator, std::vector<int>& out, std::vector<std::size_t>& widths) {
  out.clear();
  widths.clear();
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty part, as in "12//2026" or after a trailing separator, fails the whole text. The cap
    // of four digits keeps each value at 9999 or below, so the int cannot overflow.
    if (part.empty() || part.size() > 4) return false;
    int value = 0;
    if (!Digits(part, 0, part.size(), value)) return false;
    out.push_back(value);
    // The width is kept because ParseGeneral picks the field order by it, and the number alone
    // cannot tell "0026" from "26".
    widths.push_back(part.size());
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string Trim(const std::string& text) {
  std::size_t a = text.find_first_not_of(" \t");
  // For blank-only text, substr would be called with npos and throw.
  if (a == std::string::npos) return "";
  std::size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::optional<DateTime> HouseAdDates::ParseExact(const std::string& t) {
  // MM/dd/yyyy hh:mm:ss
  if (t.size() != 19 || t[2] != '/' || t[5] != '/' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return std::nullopt;
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!Digits(t, 0, 2, month) || !Digits(t, 3, 2, day) || !Digits(t, 6, 4, year) || !Digits(t, 11, 2, hour) ||
      !Digits(t, 14, 2, minute) || !Digits(t, 17, 2, second)) {
    return std::nullopt;
  }
  if (hour > 12) return std::nullopt;
  // Without an AM/PM designator "12" is the first hour of the day, as a 12-hour field reads it.
  if (hour == 12) hour = 0;
  return DateTime::FromParts(year, month, day, hour, minute, second);
}

std::optional<DateTime> HouseAdDates::ParseGeneral(const std::string& raw) {
  std::string text = Trim(raw);
  if (text.empty() || text.size() > 64) return std::nullopt;
  std::string datePart = text, timePart;
  std::size_t cut = text.find_first_of(" T");
  if (cut != std::string::npos) {
    datePart = text.substr(0, cut);
    timePart = Trim(text.substr(cut + 1));
  }
  std::vector<int> f;
  std::vector<std::size_t> w;
  int year = 0, month = 0, day = 0;
  // One separator serves the whole date. A mixed "2026-12/18" is split at '-', and its second part
  // "12/18" is too long for Fields.
  const bool dashed = datePart.find('-') != std::string::npos;
  if (!Fields(datePart, dashed ? '-' : '/', f, w) || f.size() != 3) return std::nullopt;
  if (w[0] == 4) {
    year = f[0], month = f[1], day = f[2];
    if (w[1] > 2 || w[2] > 2) return std::nullopt;
  } else if (!dashed && w[2] == 4 && w[0] <= 2 && w[1] <= 2) {
    month = f[0], day = f[1], year = f[2];
  } else {
    return std::nullopt;
  }
  int hour = 0, minute = 0, second = 0;
  if (!timePart.empty()) {
    std::string designator;
    std::size_t space = timePart.find(' ');
    if (space != std::string::npos) {
      designator = Upper(Trim(timePart.substr(space + 1)));
      timePart = timePart.substr(0, space);
      if (designator != "AM" && designator != "PM") return std::nullopt;
    }
    // Fields clears f and w before refilling them, so the date numbers must already be copied out
    // here.
    if (!Fields(timePart, ':', f, w) || f.size() < 2 || f.size() > 3) return std::nullopt;
    for (std::size_t width : w) {
      if (width > 2) return std::nullopt;
    }
    hour = f[0], minute = f[1], second = f.size() == 3 ? f[2] : 0;
    if (!designator.empty()) {
      if (hour < 1 || hour > 12) return std::nullopt;
      // The remainder turns 12 into 0 before the offset is added: 12 AM gives 0, 12 PM gives 12
      // and 3 PM gives 15.
      hour = hour % 12 + (designator == "PM" ? 12 : 0);
    }
  }
  return DateTime::FromParts(year, month, day, hour, minute, second);
}
