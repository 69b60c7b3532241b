#pragma once
// Looking into a built interface the way the screen tests do: an object by name below a root,
// hidden ones included, and the control a press at a point reaches.

#include <string>

#include "engine/GameObject.h"
#include "engine/Vector2.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRaycaster.h"

namespace testsupport {

// The object of that name at or below `root`, active or not (a search by name in the scene
// finds active objects only).
inline engine::GameObject* Under(engine::GameObject& root, const std::string& name) {
  if (root.name() == name) return &root;
  for (int i = 0; i < root.transform().childCount(); ++i) {
    if (engine::GameObject* g = Under(root.transform().GetChild(i)->gameObject(), name)) return g;
  }
  return nullptr;
}

// The name of the control a press at `p` (screen pixels) reaches, or "" where none does.
inline std::string ControlAt(engine::Vector2 p) {
  engine::Selectable* s = engine::UIRaycaster::Raycast(p);
  return s ? s->gameObject().name() : "";
}

}  // namespace testsupport
