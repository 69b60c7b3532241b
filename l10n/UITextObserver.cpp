/*
 * Looks its target up again on every language change, so a text component added later is found,
 * and tries the mesh only without a UIText.
 */
#include "l10n/UITextObserver.h"

#include "engine/GameObject.h"
#include "engine/ui/TextMesh.h"
#include "l10n/L10nLog.h"

void UITextObserver::OnLanguageChanged(const std::string& value) {
  textHolder = gameObject().GetComponent<engine::UIText>();
  if (engine::UIText* text = textHolder.Get()) {
    text->SetText(value);
  } else if (auto* mesh = gameObject().GetComponent<engine::TextMesh>()) {
    mesh->SetText(value);
  } else {
    L10nLog::ErrorOnce("UITextObserver on " + gameObject().name() + " has no text for '" + key + "'");
  }
}
