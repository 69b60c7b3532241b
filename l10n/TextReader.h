#pragma once
// Loads the tab-separated text resource once, when it wakes, into one key-to-text table per
// language column, and keeps them for the life of the program (its object survives scene
// loads). The header line names the languages; each further line holds a key and its text in
// every language.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "l10n/Language.h"

namespace Localization {

class TextReader : public engine::Component {
 public:
  // The live reader; set when it wakes, cleared when it is destroyed.
  static inline TextReader* Instance = nullptr;
  // The number of language columns of the loaded resource.
  static inline int numberOfLanguages = 0;

  // One entry per language column, in column order; a language index is a position here.
  std::vector<Language> allLanguages;
  std::string resourceFileName = "MultiLanguageData";

  TextReader() = default;
  // Objects added to a loaded scene wake at once, before a field could be changed.
  explicit TextReader(std::string resource) : resourceFileName(std::move(resource)) {}

  void Awake() override;
  void OnDestroy() override;

  // Reads the resource named resourceFileName and loads it; false (logged) when it cannot be
  // read, which leaves no language.
  bool LoadResource();
  // Replaces the tables with those of the given resource text.
  void LoadFromText(std::string text);

 private:
  std::optional<std::string> multiLanguageTextAsset;
  std::string allLangCombinedText;
  std::vector<std::string_view> splitTextsIntoLines;  // views into allLangCombinedText
};

}  // namespace Localization
