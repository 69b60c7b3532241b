/*
 * Answers look-ups from one hash table, with a shared empty string for absent keys so that a
 * reference can be returned.
 */
#include "l10n/Language.h"

namespace Localization {

const std::string& Language::ValueOfKey(std::string_view key) const {
  static const std::string kAbsent;
  auto it = keyValuePair.find(key);
  return it == keyValuePair.end() ? kAbsent : it->second;
}

void Language::SetKeyValue(std::string key, std::string value) {
  keyValuePair.try_emplace(std::move(key), std::move(value));
}

}  // namespace Localization
