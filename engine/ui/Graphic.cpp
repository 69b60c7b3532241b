/*
 * Fades the element's own alpha by its groups, leaving the stored colour unchanged.
 */
#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

Color Graphic::EffectiveColor() const { return color.WithAlpha(color.a * CanvasGroup::EffectiveAlpha(gameObject())); }

}  // namespace engine
