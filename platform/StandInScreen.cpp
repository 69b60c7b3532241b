#include "platform/StandInScreen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIStyle.h"
#include "engine/ui/UIText.h"

using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

GameObject& StandInScreen::Build(GameObject& owner, const std::string& canvasName, int sortingOrder,
                                 const std::string& backdropName, Color backdrop) {
  GameObject& root = owner.scene()->CreateObject(canvasName);
  root.transform().SetParent(&owner.transform(), false);
  root.AddComponent<engine::Canvas>().SetSortingOrder(sortingOrder);
  GameObject& screen = engine::StretchedChild(root, backdropName);
  screen.AddComponent<engine::UIImage>().color = backdrop;
  return screen;
}

GameObject& StandInScreen::Card(GameObject& backdrop, const std::string& name, Vector2 offset, Vector2 size,
                                Color color) {
  GameObject& card = AnchoredChild(backdrop, name, {0.5f, 0.5f}, offset, size);
  card.AddComponent<engine::UIImage>().color = color;
  card.AddComponent<engine::UIStyle>(engine::ShapeStyle::Panel());
  return card;
}

engine::UIText& StandInScreen::Text(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                                    Vector2 size, int fontSize, engine::TextAnchor alignment, Color ink) {
  return engine::StretchedText(AnchoredChild(parent, name, anchor, position, size), "Text", fontSize, alignment, ink);
}

engine::UIText& StandInScreen::Button(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                                      Vector2 size, Color fill, const std::string& labelName, int fontSize, Color ink,
                                      std::function<void()> onClick) {
  GameObject& button = AnchoredChild(parent, name, anchor, position, size);
  button.AddComponent<engine::UIImage>().color = fill;
  engine::UIText& label = engine::StretchedText(button, labelName, fontSize, engine::TextAnchor::MiddleCenter, ink);
  button.AddComponent<engine::Button>().onClick.ConnectForever(std::move(onClick));
  return label;
}

void StandInScreen::FitToWindow(engine::Transform& card, Vector2 size, Vector2 room) {
  const float fit = std::min({1.0f, (static_cast<float>(engine::Screen::width()) - room.x) / size.x,
                              (static_cast<float>(engine::Screen::height()) - room.y) / size.y});
  const float scale = std::max(0.1f, fit);
  if (std::abs(card.localScale().x - scale) > 1e-4f) card.SetLocalScale({scale, scale, 1});
}
