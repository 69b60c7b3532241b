#pragma once
// Reading and writing UTF-8 one code point at a time, strictly: no overlong forms, no
// surrogates, nothing past U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
 public:
  // The length (1 to 4) of the well-formed sequence that starts at `at`, or 0 when the bytes
  // there are not one (a stray continuation byte, a cut or overlong sequence, a surrogate).
  static std::size_t SequenceLength(std::string_view text, std::size_t at);
  // The code point of the well-formed sequence of `length` bytes at `at`.
  static char32_t Decode(std::string_view text, std::size_t at, std::size_t length);
  // Appends a code point below U+110000 that is not a surrogate; others append nothing.
  static void Append(std::string& out, char32_t codePoint);
};

}  // namespace engine
