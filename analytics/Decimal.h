#pragma once
// A store price as the store hands it over: an exact decimal (digits and a scale), so 149.00
// stays 149.00 and 4.99 stays 4.99 rather than the nearest binary fraction.

#include <cstdint>
#include <optional>
#include <string>

class Decimal {
 public:
  static constexpr int kMaxScale = 18;

  Decimal() = default;
  // mantissa / 10^scale; a scale outside 0..kMaxScale is taken as 0.
  Decimal(std::int64_t mantissa, int scale);

  // Plain decimal text: optional sign, digits, optionally "." and more digits (at most 18
  // digits in all). Anything else is no number.
  static std::optional<Decimal> Parse(const std::string& text);

  std::int64_t mantissa() const { return mantissa_; }
  int scale() const { return scale_; }

  // Drops the fraction (towards zero); values beyond the int range give its nearest end.
  int TruncateToInt() const;
  // Every digit of the scale, with the given decimal separator and no grouping.
  std::string ToString(const std::string& decimalSeparator = ".") const;
  // The separator of the process's current number format.
  static std::string CurrentDecimalSeparator();

  bool operator==(const Decimal&) const = default;

 private:
  std::int64_t mantissa_ = 0;
  int scale_ = 0;
};
