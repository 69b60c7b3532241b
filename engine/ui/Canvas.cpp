/*
 * Works out which canvases draw, in what order and at what scale. AllInDrawOrder gathers the
 * sorting canvases of the active and the persistent scene, and ElementsInDrawOrder lists the
 * objects of one of them; both walks visit a parent before its children and skip inactive or dying
 * subtrees. Scale and size are computed from the root canvas on each call, so nested canvases
 * share them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {
namespace {

void CollectElements(GameObject& object, const Canvas& owner, std::vector<GameObject*>& out) {
  if (!object.activeInHierarchy() || object.destroyRequested()) return;
  // The canvas's enabled flag is not looked at: a disabled one that sorts on its own still keeps
  // its subtree out of this list, and CollectCanvases passes it over as well.
  if (const Canvas* c = object.GetComponent<Canvas>(); c && c != &owner && c->isSortingCanvas()) return;
  out.push_back(&object);
  for (Transform* child : object.transform().children()) CollectElements(child->gameObject(), owner, out);
}

void CollectCanvases(GameObject& object, std::vector<Canvas*>& out) {
  if (!object.activeInHierarchy() || object.destroyRequested()) return;
  for (Canvas* c : object.GetComponents<Canvas>()) {
    if (c->isActiveAndEnabled() && c->isSortingCanvas()) {
      out.push_back(c);
      break;  // one canvas per object
    }
  }
  for (Transform* child : object.transform().children()) CollectCanvases(child->gameObject(), out);
}

}  // namespace

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

const Canvas& Canvas::rootCanvas() const {
  const Canvas* root = this;
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
  }
  return *root;
}

float Canvas::scaleFactor() const {
  const Canvas& root = rootCanvas();
  // Only an enabled scaler on the root's own object counts; one on a nested canvas has no effect
  // here.
  const CanvasScaler* scaler = root.gameObject().GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1.0f;
  return scaler->ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

// A 1920 x 1080 screen at scale factor 1.5 measures 1280 x 720 canvas units.
Vector2 Canvas::size() const {
  return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPoint) const { return screenPoint / scaleFactor(); }
Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const { return canvasPoint * scaleFactor(); }

std::vector<GameObject*> Canvas::ElementsInDrawOrder() const {
  std::vector<GameObject*> out;
  CollectElements(gameObject(), *this, out);
  return out;
}

std::vector<Canvas*> Canvas::AllInDrawOrder() {
  std::vector<Canvas*> canvases;
  // The surviving scene was loaded before the active one, yet what it shows (toasts, dialogs)
  // belongs on top of the scene's own pages at equal sorting order.
  for (Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::PersistentScene()}) {
    for (GameObject* root : scene->GetRootGameObjects()) CollectCanvases(*root, canvases);
  }
  // The sort must be stable: canvases of equal order keep the order they were gathered in, which
  // puts nested ones over their parents.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
  return canvases;
}

}  // namespace engine
