#include "l10n/Observer.h"

#include <algorithm>

#include "l10n/LanguageHandler.h"

void Observer::OnEnable() {
  LanguageHandler::observers.push_back(this);
  if (!LanguageHandler::isSceneLoading) OnLanguageChanged(LanguageHandler::GetCurrentLanguageText(key));
}

void Observer::OnDisable() { std::erase(LanguageHandler::observers, this); }

void Observer::SetKey(std::string newKey) {
  if (newKey == key) return;
  key = std::move(newKey);
  // While a scene loads the key itself stands in until the refresh at its end.
  if (isActiveAndEnabled()) {
    OnLanguageChanged(LanguageHandler::isSceneLoading ? key : LanguageHandler::GetCurrentLanguageText(key));
  }
}
