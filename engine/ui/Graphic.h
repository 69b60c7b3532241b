#pragma once
// Base of the interface elements that draw (texts and images): a colour and whether the
// element catches pointer hits.

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color = Color::white();
  // A hit on a graphic goes to the button or toggle it belongs to, or is swallowed by it.
  bool raycastTarget = true;

  RectTransform& rectTransform() const { return RectTransform::Of(gameObject()); }
  // The colour with the opacity of the canvas groups above it applied.
  Color EffectiveColor() const;
};

}  // namespace engine
