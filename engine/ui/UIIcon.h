#pragma once
// A small picture drawn from shapes in code, in the element's colour and fitted to the middle
// of its rectangle as a square: the interface's own icon set, sharp at every size and the same
// under both renderers.

#include "engine/ui/Graphic.h"

namespace engine {

class UIIcon : public Graphic {
 public:
  enum class Shape { Pause, Language, Exit, Vip, NoAds, Sound, Back, Retry, Next, Video, Coins, Bullets, Kills };
  static constexpr int kShapes = 13;

  UIIcon() { raycastTarget = false; }
  explicit UIIcon(Shape s) : UIIcon() { shape = s; }

  Shape shape = Shape::Pause;
};

}  // namespace engine
