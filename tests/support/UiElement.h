#pragma once
// An interface element for the UI tests: a new object under the parent, placed by its lower-left
// corner in the parent's rectangle (canvas units, y up), with the rectangle's size.

#include <string>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

inline engine::GameObject& Element(const std::string& name, engine::GameObject& parent, engine::Rect r) {
  engine::GameObject& g = engine::SceneManager::CreateObject(name);
  g.transform().SetParent(&parent.transform(), false);
  auto& rt = g.AddComponent<engine::RectTransform>();
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetPivot({0, 0});
  rt.SetAnchoredPosition({r.x, r.y});
  rt.SetSizeDelta({r.width, r.height});
  return g;
}

}  // namespace ui_test
