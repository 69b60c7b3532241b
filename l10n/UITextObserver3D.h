#pragma once
// Shows its key's text in a 3D text mesh that belongs to an interface.

#include <string>

#include "engine/Weak.h"
#include "engine/ui/TextMesh.h"
#include "l10n/Observer.h"

class UITextObserver3D : public Observer {
 public:
  engine::Weak<engine::TextMesh> textHolder;

  void OnLanguageChanged(const std::string& value) override;
};
