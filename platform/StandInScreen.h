#pragma once
// The frame the desktop stand-ins build their own screens in (the login sheet, the Play Games
// pages, the store's confirmation), as a real SDK's screen covers the game: a canvas of its own
// above the game's, a backdrop over the whole window, and on it a card that shrinks to fit a
// small or portrait window as a device's sheet fits its screen; texts and buttons on them.

#include <functional>
#include <string>

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/ui/TextLayout.h"

namespace engine {
class GameObject;
class Transform;
class UIText;
}  // namespace engine

class StandInScreen {
 public:
  // Under `owner`, the canvas `canvasName` drawn at `sortingOrder` with the full-window
  // `backdropName` in `backdrop`; returns the backdrop, which the screen shows and hides.
  static engine::GameObject& Build(engine::GameObject& owner, const std::string& canvasName, int sortingOrder,
                                   const std::string& backdropName, engine::Color backdrop);
  // A card of `size` in the middle of `backdrop`, moved by `offset`.
  static engine::GameObject& Card(engine::GameObject& backdrop, const std::string& name, engine::Vector2 offset,
                                  engine::Vector2 size, engine::Color color);
  // A text in a box placed at `anchor` of `parent` (its child "Text" holds the words).
  static engine::UIText& Text(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                              engine::Vector2 position, engine::Vector2 size, int fontSize,
                              engine::TextAnchor alignment, engine::Color ink);
  // A button placed at `anchor` of `parent`, filled with `fill`; returns its label, the child
  // `labelName`.
  static engine::UIText& Button(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                                engine::Vector2 position, engine::Vector2 size, engine::Color fill,
                                const std::string& labelName, int fontSize, engine::Color ink,
                                std::function<void()> onClick);
  // Scales the card of `size` down so that it fits the window with `room` to spare on each
  // axis; never above its own size.
  static void FitToWindow(engine::Transform& card, engine::Vector2 size, engine::Vector2 room);
};
