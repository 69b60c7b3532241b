#pragma once
// The table behind TextCase::ToLower, made by scripts/lower-case-table.py into
// engine/LowerCaseTable.cpp: Unicode's simple lower-case mapping as runs of code points that
// map by one offset, sorted and never overlapping.

#include <cstddef>
#include <cstdint>

namespace engine {

struct LowerCaseRun {
  char32_t first;
  char32_t last;
  std::uint8_t step;  // 1: every code point from first to last; 2: every second one
  std::int32_t offset;
};

extern const char kLowerCaseUnicodeVersion[];
extern const LowerCaseRun kLowerCaseRuns[];
extern const std::size_t kLowerCaseRunCount;

}  // namespace engine
