#pragma once
// A text in an interface: the string (UTF-8), its font size, colour and alignment in its
// rectangle. Texts let pointer hits through unless marked as targets.

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class UIText : public Graphic {
 public:
  UIText() { raycastTarget = false; }
  explicit UIText(std::string text) : UIText() { text_ = std::move(text); }

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Whether text that does not fit wraps onto further lines (else it runs past the box).
  bool wrap = true;
  FontFace face = FontFace::Body;

 private:
  std::string text_;
};

}  // namespace engine
