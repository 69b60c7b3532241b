/*
 * Swaps an image's sprite for the one at the current language's index, and logs an error, changing
 * nothing, when the image or the sprite is missing.
 */
#include "l10n/ImageObserver.h"

#include "engine/GameObject.h"
#include "l10n/L10nLog.h"
#include "l10n/LanguageHandler.h"

void ImageObserver::OnLanguageChanged(const std::string& /*value*/) {
  engine::UIImage* image = targetImg.Get();
  // Checked for a negative value before the cast to size_t, which would make it huge. With three
  // sprites, index 3 is already out of range.
  const int index = LanguageHandler::currentLanguageIndex();
  if (!image) {
    L10nLog::ErrorOnce("ImageObserver on " + gameObject().name() + " has no image");
  } else if (index < 0 || static_cast<std::size_t>(index) >= sourceSprites.size()) {
    L10nLog::ErrorOnce("ImageObserver on " + gameObject().name() + " has no picture for language " +
                       std::to_string(index) + "; the picture stays");
  } else {
    image->SetSprite(sourceSprites[static_cast<std::size_t>(index)]);
  }
}
