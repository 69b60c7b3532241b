// A page laid out for the shape of its window: the places an element was built with on a wide
// canvas, its own places on a tall one, and back again as the window is turned or resized.

#include <gtest/gtest.h>

#include "app/scenes/InterfaceParts.h"
#include "app/scenes/ShapeLayout.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class ShapeLayoutTest : public EngineTest {};

TEST_F(ShapeLayoutTest, EachElementTakesThePlaceOfTheCanvasShapeWheneverTheWindowChangesShape) {
  Screen::SetSize(1280, 720);
  GameObject& root = SceneManager::CreateObject("Page");
  MakeScaledCanvas(root);
  auto& shape = root.AddComponent<ShapeLayout>();
  UIText& title =
      AnchoredText(root, "Title", {0.5f, 0.5f}, {0, 200}, {900, 60}, 40, TextAnchor::MiddleCenter, Color::white());
  GameObject& button = AnchoredChild(root, "Button", {1, 1}, {-40, -40}, {56, 56});
  shape.Tall(title.gameObject(), {{0, 500}, {620, 80}, 48});
  shape.Tall(button, {{-56, -56}, {84, 84}});

  struct Case {
    int width, height;
    Vector2 titleAt, buttonSize;
    int titleFont;
  };
  const Case cases[] = {
      {1280, 720, {0, 200}, {56, 56}, 40},  // wide: as built
      {540, 960, {0, 500}, {84, 84}, 48},   // portrait
      {800, 600, {0, 200}, {56, 56}, 40},   // wide again
      {720, 1280, {0, 500}, {84, 84}, 48},  // a taller window
      {1920, 1080, {0, 200}, {56, 56}, 40},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.width, c.height);
    Engine::Frame(0.02f);
    const auto& titleRect = RectTransform::Of(title.gameObject());
    EXPECT_EQ(titleRect.anchoredPosition().y, c.titleAt.y) << c.width << "x" << c.height;
    EXPECT_EQ(title.fontSize, c.titleFont) << c.width << "x" << c.height;
    EXPECT_EQ(RectTransform::Of(button).sizeDelta().x, c.buttonSize.x) << c.width << "x" << c.height;
  }
}

}  // namespace
