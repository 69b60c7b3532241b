#include "engine/ui/Layout.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"

namespace engine {

namespace {

GameObject& ChildOf(GameObject& parent, const std::string& name) {
  GameObject& g = parent.scene() ? parent.scene()->CreateObject(name) : SceneManager::CreateObject(name);
  g.transform().SetParent(&parent.transform(), false);
  return g;
}

}  // namespace

GameObject& AnchoredChild(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject& g = ChildOf(parent, name);
  auto& rt = RectTransform::Of(g);
  rt.SetAnchors(anchor, anchor);
  rt.SetPivot(anchor);
  rt.SetAnchoredPosition(position);
  rt.SetSizeDelta(size);
  return g;
}

UIText& StretchedText(GameObject& parent, const std::string& name, int fontSize, TextAnchor alignment, Color color) {
  GameObject& g = ChildOf(parent, name);
  RectTransform::Of(g).Stretch();
  auto& t = g.AddComponent<UIText>();
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.color = color;
  return t;
}

}  // namespace engine
