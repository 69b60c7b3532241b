/*
 * Writes the received text into the weakly held mesh, or logs the problem when there is none.
 */
#include "l10n/TextObserver.h"

#include "engine/GameObject.h"
#include "l10n/L10nLog.h"

void TextObserver::OnLanguageChanged(const std::string& value) {
  if (engine::TextMesh* mesh = textHolder.Get()) {
    mesh->SetText(value);
  } else {
    L10nLog::ErrorOnce("TextObserver on " + gameObject().name() + " has no text mesh for '" + key + "'");
  }
}
