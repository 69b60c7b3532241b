/*
 * Marks the current language's button and hands a click to LanguageHandler, redrawing the marks
 * from the stored index afterwards.
 */
#include "l10n/LanguageSelection.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UIImage.h"
#include "l10n/L10nHooks.h"
#include "l10n/LanguageHandler.h"

void LanguageSelection::OnEnable() {
  Highlight();
  L10nHooks::PushLanguagePage(*this, callMethod);
}

// With index 2 stored, child 2 gets hilighttx and the others normaltx. A child without an image is
// skipped but still takes up a position.
void LanguageSelection::Highlight() {
  engine::GameObject* board = Board.Get();
  if (!board) return;
  const int current = LanguageHandler::currentLanguageIndex();
  for (int i = 0; i < board->transform().childCount(); ++i) {
    auto* image = board->transform().GetChild(i)->gameObject().GetComponent<engine::UIImage>();
    if (image) image->SetSprite(i == current ? hilighttx : normaltx);
  }
}

void LanguageSelection::OnLanguageSelect(int indx) {
  if (LanguageHandler* handler = LanguageHandler::Instance()) {
    handler->SetLanguageIndex(indx);
  } else {
    // Nothing is stored in this case, so the redraw below keeps the old button highlighted.
    engine::Log::Error("language page: no language handler");
  }
  Highlight();
  L10nHooks::OnSignInEvent(L10nHooks::PlayGamesSignedIn.Call(false));
}

void LanguageSelection::OnCloseClick() {
  L10nHooks::PopLanguagePage();
  gameObject().SetActive(false);
}
