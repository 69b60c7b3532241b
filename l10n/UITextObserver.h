#pragma once
// Shows its key's text in the interface text of its own object, or, when the object has none,
// in its own object's 3D text mesh.

#include <string>

#include "engine/Weak.h"
#include "engine/ui/UIText.h"
#include "l10n/Observer.h"

class UITextObserver : public Observer {
 public:
  void OnLanguageChanged(const std::string& value) override;

 private:
  engine::Weak<engine::UIText> textHolder;
};
