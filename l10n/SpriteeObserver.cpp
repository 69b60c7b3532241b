/*
 * Uses the stored language index, not the text it is sent, to pick a sprite.
 */
#include "l10n/SpriteeObserver.h"

#include "engine/GameObject.h"
#include "l10n/L10nLog.h"
#include "l10n/LanguageHandler.h"

void SpriteeObserver::OnLanguageChanged(const std::string& /*value*/) {
  engine::SpriteRenderer* renderer = targetImg.Get();
  const int index = LanguageHandler::currentLanguageIndex();
  if (!renderer) {
    L10nLog::ErrorOnce("SpriteeObserver on " + gameObject().name() + " has no sprite renderer");
  } else if (index < 0 || static_cast<std::size_t>(index) >= sourceSprites.size()) {
    L10nLog::ErrorOnce("SpriteeObserver on " + gameObject().name() + " has no picture for language " +
                       std::to_string(index) + "; the picture stays");
  } else {
    renderer->SetSprite(sourceSprites[static_cast<std::size_t>(index)]);
  }
}
