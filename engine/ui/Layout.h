#pragma once
// Building interface elements in code: the few placements every screen is laid out with.

#include <string>

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class GameObject;
class UIText;

// A child element of `parent` held at the point `anchor` of it, with its own pivot at the same
// point, `position` away from there and of `size`.
GameObject& AnchoredChild(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size);
// A text covering the whole of `parent`.
UIText& StretchedText(GameObject& parent, const std::string& name, int fontSize, TextAnchor alignment, Color color);

}  // namespace engine
