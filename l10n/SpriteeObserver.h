#pragma once
// Shows the picture of the current language (one picture per language, in column order) in a
// sprite drawn in the world.

#include <memory>
#include <string>
#include <vector>

#include "engine/Weak.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteRenderer.h"
#include "l10n/Observer.h"

class SpriteeObserver : public Observer {
 public:
  engine::Weak<engine::SpriteRenderer> targetImg;
  std::vector<std::shared_ptr<engine::Sprite>> sourceSprites;

  // The text is not used; the picture follows the current language index.
  void OnLanguageChanged(const std::string& value) override;
};
