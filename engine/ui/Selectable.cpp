#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && !gameObject().destroyRequested() &&
         CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::ShowPress() { pressShownAt_ = Time::unscaledTime(); }

bool Selectable::ShowingPress() const {
  if (pressShownAt_ < 0) return false;
  const float since = Time::unscaledTime() - pressShownAt_;
  return since >= 0 && since < kPressShownFor;
}

}  // namespace engine
