#include "engine/ui/EventSystem.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRaycaster.h"

namespace engine {
namespace {

EventSystem* live = nullptr;

ScrollRect* ScrollRectAbove(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    for (ScrollRect* s : t->gameObject().GetComponents<ScrollRect>()) {
      if (s->isActiveAndEnabled()) return s;
    }
  }
  return nullptr;
}

// Moves the scroll row's content by a pointer movement in screen pixels, along the axes it
// scrolls on, kept inside the viewport's limits.
void DragContent(ScrollRect& scroll, Vector2 screenDelta) {
  RectTransform* content = scroll.content.Get();
  if (!content) return;
  RectTransform* view = scroll.viewport.Get();
  if (!view) view = scroll.gameObject().GetComponent<RectTransform>();
  if (!view) return;
  const Canvas* canvas = scroll.gameObject().GetComponentInParent<Canvas>();
  float scale = canvas ? canvas->scaleFactor() : 1.0f;
  Vector2 delta = screenDelta / scale;
  Rect c = content->canvasRect(), v = view->canvasRect();
  Vector2 position = scroll.normalizedPosition();
  // Dragging the content right shows what lies to its left: the position falls.
  if (scroll.horizontal && c.width - v.width > 1e-4f) position.x -= delta.x / (c.width - v.width);
  if (scroll.vertical && c.height - v.height > 1e-4f) position.y -= delta.y / (c.height - v.height);
  scroll.SetNormalizedPosition(position);
}

}  // namespace

EventSystem* EventSystem::current() { return live; }

void EventSystem::Awake() {
  if (!live) live = this;
}

void EventSystem::OnDestroy() {
  if (live == this) live = nullptr;
}

void EventSystem::Update() {
  if (live != this) {
    if (live) return;
    live = this;
  }
  const Vector2 point = Input::mousePosition();
  hoveredFrame_ = -1;
  if (Input::GetMouseButtonDown(0)) Press(point);
  if (down_ && (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0))) Drag(point);
  if (Input::GetMouseButtonUp(0)) Release(point);
  if (const Vector2 notches = Input::mouseScrollDelta(); notches.x != 0 || notches.y != 0) Wheel(point, notches);
}

Selectable* EventSystem::hovered() const {
  if (hoveredFrame_ != Time::frameCount()) {
    hoveredFrame_ = Time::frameCount();
    hovered_ = UIRaycaster::Raycast(Input::mousePosition());
  }
  return hovered_.Get();
}

void EventSystem::Wheel(Vector2 point, Vector2 notches) {
  GameObject* hit = UIRaycaster::RaycastObject(point);
  ScrollRect* scroll = hit ? ScrollRectAbove(*hit) : nullptr;
  if (!scroll) return;
  // Turning the wheel away shows what lies above, or in a row that scrolls only sideways what
  // lies to the left; a sideways turn to the right shows what lies to the right.
  Vector2 move{-notches.x, -notches.y};
  if (scroll->horizontal && !scroll->vertical && notches.x == 0) move = {notches.y, 0};
  DragContent(*scroll, move * scrollSensitivity);
}

void EventSystem::Press(Vector2 point) {
  down_ = true;
  dragging_ = false;
  pressPoint_ = lastPoint_ = point;
  pressed_ = UIRaycaster::Raycast(point);
  GameObject* hit = UIRaycaster::RaycastObject(point);
  scroll_ = hit ? ScrollRectAbove(*hit) : nullptr;
}

void EventSystem::Drag(Vector2 point) {
  ScrollRect* scroll = scroll_.Get();
  if (!scroll) return;
  if (!dragging_ && (point - pressPoint_).magnitude() >= dragThreshold) {
    dragging_ = true;
    pressed_.Reset();  // a drag is no click
    lastPoint_ = pressPoint_;
  }
  if (!dragging_) return;
  DragContent(*scroll, point - lastPoint_);
  lastPoint_ = point;
}

void EventSystem::Release(Vector2 point) {
  Selectable* pressed = pressed_.Get();
  const bool wasDown = down_;
  down_ = false;
  dragging_ = false;
  pressed_.Reset();
  scroll_.Reset();
  // A click needs the press and the release on the same control, as a tap does.
  if (wasDown && pressed && UIRaycaster::Raycast(point) == pressed) pressed->Click();
}

}  // namespace engine
