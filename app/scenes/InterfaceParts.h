#pragma once
// The parts several of the game's screens are built of: a canvas scaled from the reference
// resolution every page is laid out in, the dark backdrop with the road running up it, the
// game's title, the dimmed page over the whole screen, and the coloured button with its label.

#include <string>
#include <utility>

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIIcon.h"

namespace engine {
class CanvasScaler;
class GameObject;
class Scene;
class UIText;
}  // namespace engine

// The resolution every page is laid out in; a screen of another size scales it, matching width
// and height evenly.
inline constexpr engine::Vector2 kReferenceResolution{1280, 720};

// Makes `root` a canvas drawn in `sortingOrder` and scaled from the reference resolution.
engine::CanvasScaler& MakeScaledCanvas(engine::GameObject& root, int sortingOrder = 0);
// A new object of `scene` made such a canvas.
engine::GameObject& ScaledCanvas(engine::Scene& scene, const std::string& name, int sortingOrder = 0);
// The dark backdrop over the whole of `root`, named `name`.
engine::GameObject& Backdrop(engine::GameObject& root, const std::string& name);
// The backdrop with the road band up its middle: "<prefix>Backdrop" and "<prefix>Road".
engine::GameObject& RoadBackdrop(engine::GameObject& root, const std::string& prefix);
// Lets the world behind a backdrop made by RoadBackdrop show through it, dimmed.
void SeeWorldThrough(engine::GameObject& backdrop);
// The game's name in large red letters above the middle of `root`.
engine::UIText& GameTitle(engine::GameObject& root, const std::string& name);
// A page over the whole screen: a backdrop of `dim` that takes every press, so nothing beneath
// is reachable, and a panel of `panelColor` and `panelSize` in its middle ("<name>Panel").
// Returns the page and sets `panel`.
engine::GameObject& DimmedPage(engine::GameObject& parent, const std::string& name, engine::Color dim,
                               engine::Vector2 panelSize, engine::Color panelColor, engine::GameObject*& panel);

// An icon of the interface's set on `parent`, `side` units square, held by its centre at
// `anchor` + `position`; presses go through it to what it lies on.
engine::UIIcon& Icon(engine::GameObject& parent, const std::string& name, engine::UIIcon::Shape shape,
                     engine::Vector2 anchor, engine::Vector2 position, float side, engine::Color color);

// An icon of `shape` at the left end of `button`, `side` units square and its own margin in
// from the edge, the button's label moved over to share the rest so the words never run under
// it. Named "<button>Icon".
engine::UIIcon& ButtonIcon(engine::GameObject& button, engine::UIIcon::Shape shape, float side = 32);
// Sets a page's title in the display face.
engine::UIText& PageTitle(engine::UIText& title);

// Fades `page` in over `seconds` of real time each time it opens. Only its opacity moves: its
// controls are where they will stay and take presses from the first frame.
void FadesIn(engine::GameObject& page, float seconds = 0.18f);
// How large a popping page's panel starts: near enough its size that every control still lies
// under the press aimed at it.
inline constexpr float kPopInFrom = 0.92f;
// The same, and `panel` grows from kPopInFrom to its size as the page fades in: the pop of the
// level pages, on the unscaled clock, so it runs on a page that stops the game's clock.
void PopsIn(engine::GameObject& page, engine::GameObject& panel, float seconds = 0.25f);

// A button of `color` held at `anchor` of `parent` by its centre, with a white label over the
// whole of it: words are shown in the player's language, other text ("X", "VIP") as it is.
engine::Button& LabelledButton(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size, engine::Color color,
                               const std::string& text, int fontSize);
// The same, calling `onClick` when pressed.
template <class F>
engine::Button& LabelledButton(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size, engine::Color color,
                               const std::string& text, int fontSize, F onClick) {
  engine::Button& button = LabelledButton(parent, name, anchor, position, size, color, text, fontSize);
  button.onClick.ConnectForever(std::move(onClick));
  return button;
}
