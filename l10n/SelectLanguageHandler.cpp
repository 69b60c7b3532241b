#include "l10n/SelectLanguageHandler.h"

#include <cctype>

#include "l10n/LanguageHandler.h"
#include "l10n/TextReader.h"

void SelectLanguageHandler::Awake() {
  if (engine::Dropdown* list = dropDownListMultiLanguage.Get()) list->SetValue(LanguageHandler::currentLanguageIndex());
}

void SelectLanguageHandler::SelectLanguage() {
  engine::Dropdown* list = dropDownListMultiLanguage.Get();
  LanguageHandler* handler = LanguageHandler::Instance();
  if (!list || !handler) return;
  // A list that shows the names in the player's language ("Französisch") names no column;
  // its options are in column order, so the selected position is the language.
  if (!NamesALanguage(list->shownText()) && list->value() < Localization::TextReader::numberOfLanguages) {
    handler->SetLanguageIndex(list->value());
    return;
  }
  handler->SetLanguageIndex(list->shownText());
}

bool SelectLanguageHandler::NamesALanguage(const std::string& name) {
  const Localization::TextReader* reader = Localization::TextReader::Instance;
  if (!reader) return false;
  std::string wanted = name;
  for (char& c : wanted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& language : reader->allLanguages) {
    if (language.name == wanted) return true;
  }
  return false;
}
