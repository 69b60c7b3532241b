#include "l10n/Observer.h"

#include <algorithm>

#include "l10n/LanguageHandler.h"

void Observer::OnEnable() {
  LanguageHandler::observers.push_back(this);
  if (!LanguageHandler::isSceneLoading) OnLanguageChanged(LanguageHandler::GetCurrentLanguageText(key));
}

void Observer::OnDisable() { std::erase(LanguageHandler::observers, this); }
