#pragma once
// Letter case of UTF-8 text by Unicode's rules: the simple case mapping, one code point to one,
// as a comparison that ignores case needs it ("ÉTÉ" and "été", "ΣΊΣΥΦΟΣ" and "σίσυφοσ").

#include <string>
#include <string_view>

namespace engine {

class TextCase {
 public:
  // The text with every letter lower-cased. Bytes that are not UTF-8 stay as they are, so
  // broken text only ever equals the same broken text.
  static std::string ToLower(std::string_view utf8);
  static char32_t ToLower(char32_t codePoint);
  // The Unicode version the mapping was made from.
  static std::string_view UnicodeVersion();
};

}  // namespace engine
