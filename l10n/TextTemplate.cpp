#include "l10n/TextTemplate.h"

#include <vector>

std::string TextTemplate::Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> given(values);
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // One digit is as many values as any text here has; "{12}" is not a place.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '9' &&
        pattern[i + 2] == '}') {
      const auto index = static_cast<std::size_t>(pattern[i + 1] - '0');
      if (index < given.size()) {
        out += given[index];
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}
