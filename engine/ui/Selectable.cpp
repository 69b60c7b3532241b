/*
 * Combines the control's own switch, its active state, pending destruction and its canvas groups
 * into one answer.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && !gameObject().destroyRequested() &&
         CanvasGroup::AllowsInteraction(gameObject());
}

}  // namespace engine
