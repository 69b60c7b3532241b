#pragma once
// Finds what a pointer hits on the interface. Canvases are searched from the top (highest
// sorting order, then last in the hierarchy), and within a canvas from the element drawn last.
// The first element under the point that catches hits decides: the control it belongs to
// when that control is interactable, nothing otherwise (a panel over a button swallows the
// press). Elements that catch hits: enabled graphics marked as targets, and the controls'
// own rectangles. Masks clip, and canvas groups that do not block let hits through.
//
// Screen points are in pixels from the lower-left corner of the screen, y up.

#include "engine/Vector2.h"

namespace engine {

class GameObject;
class Selectable;

class UIRaycaster {
 public:
  // The element that catches a hit at the point; nullptr when none does.
  static GameObject* RaycastObject(Vector2 screenPoint);
  // The interactable control under the point; nullptr when none, or when something that is
  // not an interactable control is on top.
  static Selectable* Raycast(Vector2 screenPoint);
  // Presses the control under the point; false when nothing reacted.
  static bool Click(Vector2 screenPoint);
};

}  // namespace engine
