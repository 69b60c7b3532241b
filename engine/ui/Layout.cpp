/*
 * Builds child objects and gives them a rectangle or a text in one call. ChildObject creates and
 * parents the object; the element helpers add a RectTransform to it through RectTransform::Of, and
 * the text helpers pass the resulting element to AddText. Each returns a reference to what it
 * made, so the caller can go on setting it up.
 */
#include "engine/ui/Layout.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"

namespace engine {

namespace {

// Both anchors go to one point, so they span nothing and the size delta is the element's full
// size, whatever the parent's size.
GameObject& Place(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pivot, Vector2 position,
                  Vector2 size) {
  GameObject& g = ChildObject(parent, name);
  auto& rt = RectTransform::Of(g);
  rt.SetAnchors(anchor, anchor);
  rt.SetPivot(pivot);
  rt.SetAnchoredPosition(position);
  rt.SetSizeDelta(size);
  return g;
}

}  // namespace

GameObject& ChildObject(GameObject& parent, const std::string& name) {
  // A parent that is in no scene leaves the choice of scene to SceneManager.
  GameObject& g = parent.scene() ? parent.scene()->CreateObject(name) : SceneManager::CreateObject(name);
  g.transform().SetParent(&parent.transform(), false);
  return g;
}

GameObject& ChildObject(GameObject& parent, const std::string& name, Vector3 localPosition) {
  GameObject& g = ChildObject(parent, name);
  // Set after parenting, so the position is measured from the parent.
  g.transform().SetLocalPosition(localPosition);
  return g;
}

GameObject& StretchedChild(GameObject& parent, const std::string& name) {
  GameObject& g = ChildObject(parent, name);
  RectTransform::Of(g).Stretch();
  return g;
}

void PlaceAnchored(GameObject& g, Vector2 anchor, Vector2 position, Vector2 size) {
  auto& rt = RectTransform::Of(g);
  rt.SetAnchors(anchor, anchor);
  // The pivot equals the anchor, so offsets run from matching corners: anchor (1, 1) with position
  // (-10, -10) leaves a margin of 10 at the parent's top and right.
  rt.SetPivot(anchor);
  rt.SetAnchoredPosition(position);
  rt.SetSizeDelta(size);
}

GameObject& AnchoredChild(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
  return Place(parent, name, anchor, anchor, position, size);
}

// With anchor (0, 0), position (50, 50) and size (100, 100), the element's lower-left corner meets
// the parent's.
GameObject& CenteredChild(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
  return Place(parent, name, anchor, {0.5f, 0.5f}, position, size);
}

UIText& AddText(GameObject& g, int fontSize, TextAnchor alignment, Color color) {
  auto& t = g.AddComponent<UIText>();
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.color = color;
  return t;
}

UIText& StretchedText(GameObject& parent, const std::string& name, int fontSize, TextAnchor alignment, Color color) {
  return AddText(StretchedChild(parent, name), fontSize, alignment, color);
}

UIText& AnchoredText(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     int fontSize, TextAnchor alignment, Color color) {
  return AddText(AnchoredChild(parent, name, anchor, position, size), fontSize, alignment, color);
}

}  // namespace engine
