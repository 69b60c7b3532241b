/*
 * Holds a price as a whole number and a count of fraction digits, so parsing and printing never
 * pass through floating point. Parse() builds the pair, ToString() puts the separator back by
 * position, and TruncateToInt() divides the fraction away.
 */
#include "analytics/Decimal.h"

#include <clocale>
#include <limits>

namespace {

// Fits an int64 for exponents up to 18, which the constructor's limit on the scale guarantees.
std::int64_t PowerOfTen(int exponent) {
  std::int64_t p = 1;
  for (int i = 0; i < exponent; ++i) p *= 10;
  return p;
}

}  // namespace

Decimal::Decimal(std::int64_t mantissa, int scale) : mantissa_(mantissa), scale_(scale) {
  if (scale_ < 0 || scale_ > kMaxScale) scale_ = 0;
}

std::optional<Decimal> Decimal::Parse(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t mantissa = 0;
  int digits = 0;
  int scale = 0;
  bool point = false;
  bool anyIntegerDigit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    // At most 18 digits, leading zeros included, keep the mantissa below 10^18 and the scale
    // within kMaxScale, so the step below cannot overflow.
    if (++digits > 18) return std::nullopt;
    mantissa = mantissa * 10 + (c - '0');
    if (point) {
      ++scale;
    } else {
      anyIntegerDigit = true;
    }
  }
  // Digits on one side of the point are enough: "5." gives 5 with scale 0 and ".5" gives 5 with
  // scale 1, while "", "-" and "." are refused.
  if (digits == 0 || (point && scale == 0 && !anyIntegerDigit)) return std::nullopt;
  return Decimal(negative ? -mantissa : mantissa, scale);
}

int Decimal::TruncateToInt() const {
  const std::int64_t whole = mantissa_ / PowerOfTen(scale_);  // division truncates towards zero
  if (whole > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (whole < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(whole);
}

std::string Decimal::ToString(const std::string& decimalSeparator) const {
  // Digits of the magnitude without overflowing at the lowest int64 (never produced by Parse).
  std::uint64_t magnitude =
      mantissa_ < 0 ? 0 - static_cast<std::uint64_t>(mantissa_) : static_cast<std::uint64_t>(mantissa_);
  std::string digits = std::to_string(magnitude);
  // Pads with zeros so that one digit is left before the separator: mantissa 5 with scale 2
  // becomes "005" and prints as "0.05".
  if (static_cast<int>(digits.size()) <= scale_) digits.insert(0, scale_ + 1 - digits.size(), '0');
  std::string out = mantissa_ < 0 ? "-" : "";
  out += digits.substr(0, digits.size() - scale_);
  if (scale_ > 0) out += decimalSeparator + digits.substr(digits.size() - scale_);
  return out;
}

std::string Decimal::CurrentDecimalSeparator() {
  const std::lconv* conventions = std::localeconv();
  if (conventions && conventions->decimal_point && *conventions->decimal_point) {
    return conventions->decimal_point;
  }
  return ".";
}
