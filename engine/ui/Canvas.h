#pragma once
// The root of an interface tree, drawn over the scene. Root canvases (and nested ones that
// override sorting) draw in order of their sorting order, ties in hierarchy order; within a
// canvas, elements draw in hierarchy order, children over their parent.

#include <vector>

#include "engine/Component.h"
#include "engine/Vector2.h"

namespace engine {

class GameObject;

class Canvas : public Component {
 public:
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // A nested canvas normally draws as part of its parent canvas; with this set it sorts on
  // its own by its sorting order.
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool on) { overrideSorting_ = on; }

  // No canvas above it in the hierarchy.
  bool isRootCanvas() const;
  // The top-most canvas of its hierarchy (itself for a root canvas).
  const Canvas& rootCanvas() const;
  // Draws on its own: a root canvas or a nested one that overrides sorting.
  bool isSortingCanvas() const { return isRootCanvas() || overrideSorting_; }

  // Screen pixels per canvas unit (from the root canvas's scaler, 1 without one).
  float scaleFactor() const;
  // The root canvas's size in canvas units: the screen divided by the scale factor.
  Vector2 size() const;
  Vector2 ScreenToCanvas(Vector2 screenPoint) const;
  Vector2 CanvasToScreen(Vector2 canvasPoint) const;

  // The active objects this canvas draws, in drawing order (its own object first). Subtrees
  // of nested canvases that sort on their own are left to them.
  std::vector<GameObject*> ElementsInDrawOrder() const;

  // Every active, enabled sorting canvas of the loaded scenes, bottom-most first.
  static std::vector<Canvas*> AllInDrawOrder();

 private:
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
};

}  // namespace engine
