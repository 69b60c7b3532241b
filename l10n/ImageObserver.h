#pragma once
// Shows the picture of the current language (one picture per language, in column order) in an
// interface image.

#include <memory>
#include <string>
#include <vector>

#include "engine/Weak.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "l10n/Observer.h"

class ImageObserver : public Observer {
 public:
  engine::Weak<engine::UIImage> targetImg;
  std::vector<std::shared_ptr<engine::Sprite>> sourceSprites;

  // The text is not used; the picture follows the current language index.
  void OnLanguageChanged(const std::string& value) override;
};
