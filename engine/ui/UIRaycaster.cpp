/*
 * Turns a screen point into the topmost element, then into its control, then into a press. Click
 * calls Raycast, which calls RaycastObject; a null at one step ends the chain. Draw-order lists
 * are walked backwards so that what was painted last is tested first.
 */
#include "engine/ui/UIRaycaster.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

// A graphic must be both enabled and a target; an enabled control counts even when it has no
// graphic.
bool CatchesHits(const GameObject& object) {
  for (const Graphic* g : object.GetComponents<Graphic>()) {
    if (g->isActiveAndEnabled() && g->raycastTarget) return true;
  }
  for (const Selectable* s : object.GetComponents<Selectable>()) {
    if (s->isActiveAndEnabled()) return true;
  }
  return false;
}

bool InsideMasks(const GameObject& object, Vector2 canvasPoint) {
  // Starts at the object itself, so a mask clips its own element as well as those below it.
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    const RectMask2D* mask = g.GetComponent<RectMask2D>();
    if (mask && mask->isActiveAndEnabled() && !RectTransform::FrameOf(g).CanvasRect().Contains(canvasPoint)) {
      return false;
    }
  }
  return true;
}

Selectable* ControlOf(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    for (Selectable* s : t->gameObject().GetComponents<Selectable>()) {
      // A disabled control is passed over in favour of one higher up; an enabled but
      // non-interactable one is still returned, and Raycast turns it into null.
      if (s->isActiveAndEnabled()) return s;
    }
  }
  return nullptr;
}

}  // namespace

GameObject* UIRaycaster::RaycastObject(Vector2 screenPoint) {
  auto canvases = Canvas::AllInDrawOrder();
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    Vector2 point = (*c)->ScreenToCanvas(screenPoint);
    auto elements = (*c)->ElementsInDrawOrder();
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
      GameObject& object = **e;
      if (!CatchesHits(object) || !CanvasGroup::BlocksRaycasts(object)) continue;
      if (!RectTransform::FrameOf(object).CanvasRect().Contains(point)) continue;
      if (!InsideMasks(object, point)) continue;
      return &object;
    }
  }
  return nullptr;
}

Selectable* UIRaycaster::Raycast(Vector2 screenPoint) {
  GameObject* hit = RaycastObject(screenPoint);
  if (!hit) return nullptr;
  Selectable* control = ControlOf(*hit);
  return control && control->IsInteractable() ? control : nullptr;
}

bool UIRaycaster::Click(Vector2 screenPoint) {
  Selectable* control = Raycast(screenPoint);
  return control && control->Click();
}

}  // namespace engine
