#include "engine/ui/KeyboardShortcut.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRaycaster.h"

namespace engine {

void KeyboardShortcut::Update() {
  // Submit presses what Return presses when nothing has the focus.
  const bool submit = key == KeyCode::Return && Input::GetKeyDown(KeyCode::Submit);
  if (key == KeyCode::None || !(Input::GetKeyDown(key) || submit) || InputField::TakesKeyboard()) return;
  Selectable* control = gameObject().GetComponent<Selectable>();
  if (!control || !control->IsInteractable()) return;
  // Return belongs to the control the player moved the focus to, when that is another one.
  if (const EventSystem* events = EventSystem::current();
      !submit && key == KeyCode::Return && events && events->focused() && events->focused() != control) {
    return;
  }
  const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const Vector2 middle = RectTransform::FrameOf(gameObject()).CanvasRect().center() * scale;
  if (UIRaycaster::Raycast(middle) != control) return;
  control->ShowPress();
  control->Click();
}

}  // namespace engine
