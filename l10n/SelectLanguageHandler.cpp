#include "l10n/SelectLanguageHandler.h"

#include "l10n/LanguageHandler.h"

void SelectLanguageHandler::Awake() {
  if (engine::Dropdown* list = dropDownListMultiLanguage.Get()) list->SetValue(LanguageHandler::currentLanguageIndex());
}

void SelectLanguageHandler::SelectLanguage() {
  engine::Dropdown* list = dropDownListMultiLanguage.Get();
  LanguageHandler* handler = LanguageHandler::Instance();
  if (!list || !handler) return;
  handler->SetLanguageIndex(list->shownText());
}
