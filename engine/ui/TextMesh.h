#pragma once
// A text placed in the 3D world at its object's transform (signs, labels over objects).

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class TextMesh : public Component {
 public:
  TextMesh() = default;
  explicit TextMesh(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  Color color = Color::white();
  int fontSize = 0;            // 0 = the font's own size
  float characterSize = 1.0f;  // world units per font unit
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;

 private:
  std::string text_;
};

}  // namespace engine
