#pragma once
// One language column of the text resource: its upper-cased name and the text of every key.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Localization {

class Language {
 public:
  // Looks keys up by view, so callers with literals or views build no string per look-up.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Table = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

  Language() = default;
  explicit Language(std::string languageName) : name(std::move(languageName)) {}

  std::string name;
  Table keyValuePair;

  // The text stored for the key, or "" when the key is absent.
  const std::string& ValueOfKey(std::string_view key) const;
  bool HasKey(std::string_view key) const { return keyValuePair.find(key) != keyValuePair.end(); }
  // Adds the pair; a key that is already there keeps its first text.
  void SetKeyValue(std::string key, std::string value);
};

}  // namespace Localization
