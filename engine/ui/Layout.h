#pragma once
// Building objects and interface elements in code: the few placements every screen is laid out
// with.

#include <string>

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class GameObject;
class UIText;

// A child object of `parent`, in the parent's scene; the second at `localPosition` from it.
GameObject& ChildObject(GameObject& parent, const std::string& name);
GameObject& ChildObject(GameObject& parent, const std::string& name, Vector3 localPosition);
// A child element covering the whole of `parent`.
GameObject& StretchedChild(GameObject& parent, const std::string& name);
// A child element of `parent` held at the point `anchor` of it, with its own pivot at the same
// point, `position` away from there and of `size`.
GameObject& AnchoredChild(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size);
// A child element of `parent` held at the point `anchor` of it by its own centre, `position`
// away from there and of `size`.
GameObject& CenteredChild(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size);
// Holds the element `g` at the point `anchor` of its parent, as AnchoredChild does.
void PlaceAnchored(GameObject& g, Vector2 anchor, Vector2 position, Vector2 size);
// A text on `g` itself.
UIText& AddText(GameObject& g, int fontSize, TextAnchor alignment, Color color);
// A text covering the whole of `parent`.
UIText& StretchedText(GameObject& parent, const std::string& name, int fontSize, TextAnchor alignment, Color color);
// A text in its own element, placed as AnchoredChild places one.
UIText& AnchoredText(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     int fontSize, TextAnchor alignment, Color color);

}  // namespace engine
