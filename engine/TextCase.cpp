#include "engine/TextCase.h"

#include <algorithm>

#include "engine/LowerCaseTable.h"
#include "engine/Utf8.h"

namespace engine {

char32_t TextCase::ToLower(char32_t code) {
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + 32 : code;
  const LowerCaseRun* end = kLowerCaseRuns + kLowerCaseRunCount;
  // The first run that ends at or after the code point is the only one that can hold it.
  const LowerCaseRun* run =
      std::lower_bound(kLowerCaseRuns, end, code, [](const LowerCaseRun& r, char32_t c) { return r.last < c; });
  if (run == end || code < run->first || (code - run->first) % run->step != 0) return code;
  return static_cast<char32_t>(static_cast<std::int64_t>(code) + run->offset);
}

std::string TextCase::ToLower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8::SequenceLength(text, i);
    if (length == 0) {
      out += text[i++];
      continue;
    }
    Utf8::Append(out, ToLower(Utf8::Decode(text, i, length)));
    i += length;
  }
  return out;
}

std::string_view TextCase::UnicodeVersion() { return kLowerCaseUnicodeVersion; }

}  // namespace engine
