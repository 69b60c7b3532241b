#pragma once
// Shows its key's text in a 3D text mesh.

#include <string>

#include "engine/Weak.h"
#include "engine/ui/TextMesh.h"
#include "l10n/Observer.h"

class TextObserver : public Observer {
 public:
  engine::Weak<engine::TextMesh> textHolder;

  void OnLanguageChanged(const std::string& value) override;
};
