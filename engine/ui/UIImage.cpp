/*
 * Limits an image's fill to 0..1, testing NaN first because std::clamp would let it through
 * unchanged.
 */
#include "engine/ui/UIImage.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UIImage::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void UIImage::SetNativeSize() {
  if (!sprite_) return;
  rectTransform().SetSize(sprite_->rect().size());
}

}  // namespace engine
