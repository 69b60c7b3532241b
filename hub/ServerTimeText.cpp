/*
 * Turns the server's time text into a date by cutting it at its separators and reading each piece
 * strictly. Parse trims the ends, splits at "#", then splits the halves at "-" and ":", and
 * ReadNumber accepts or refuses each piece. One bad piece makes the whole text no time.
 */
#include "hub/ServerTimeText.h"

#include <cctype>
#include <vector>

namespace {

// One or two decimal digits (or exactly four for the year), nothing else.
bool ReadNumber(const std::string& text, std::size_t minDigits, std::size_t maxDigits, int& out) {
  // The length limit also rules out overflow: with at most four digits the value cannot exceed
  // 9999.
  if (text.size() < minDigits || text.size() > maxDigits) return false;
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(sep, start);
    // Empty pieces are kept, so "5--2024" gives three pieces and ReadNumber refuses the empty one.
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

std::optional<engine::DateTime> ServerTimeText::Parse(const std::string& body) {
  std::size_t begin = body.find_first_not_of(" \t\r\n");
  std::size_t end = body.find_last_not_of(" \t\r\n");
  // A body that is empty or all blanks ends here, before the length is computed from positions
  // that do not exist.
  if (begin == std::string::npos) return std::nullopt;
  std::string text = body.substr(begin, end - begin + 1);
  auto halves = Split(text, '#');
  if (halves.size() != 2) return std::nullopt;
  auto date = Split(halves[0], '-');
  auto time = Split(halves[1], ':');
  if (date.size() != 3 || time.size() != 3) return std::nullopt;
  int day, month, year, hour, minute, second;
  if (!ReadNumber(date[0], 1, 2, day) || !ReadNumber(date[1], 1, 2, month) || !ReadNumber(date[2], 4, 4, year) ||
      !ReadNumber(time[0], 1, 2, hour) || !ReadNumber(time[1], 1, 2, minute) || !ReadNumber(time[2], 1, 2, second)) {
    return std::nullopt;
  }
  // Only digit counts were checked so far; a minute of 75 gets this far. "5-3-2024#7:08:09"
  // arrives as 2024, 3, 5, 7, 8, 9.
  return engine::DateTime::FromParts(year, month, day, hour, minute, second);
}
