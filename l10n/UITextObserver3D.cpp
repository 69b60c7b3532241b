/*
 * Passes the received text to the mesh in textHolder; without one the text is dropped and the
 * problem logged.
 */
#include "l10n/UITextObserver3D.h"

#include "engine/GameObject.h"
#include "l10n/L10nLog.h"

void UITextObserver3D::OnLanguageChanged(const std::string& value) {
  if (engine::TextMesh* mesh = textHolder.Get()) {
    mesh->SetText(value);
  } else {
    L10nLog::ErrorOnce("UITextObserver3D on " + gameObject().name() + " has no text mesh for '" + key + "'");
  }
}
