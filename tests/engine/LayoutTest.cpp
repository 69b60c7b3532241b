// The placements screens are built with: where each puts its element in the parent, what a
// placed text carries, and where a plain child object sits.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Every test starts with the same centred panel, and the expected rectangles are worked out from
// its corners.
class LayoutTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(800, 600);
    GameObject& canvas = SceneManager::CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // A 200 × 100 panel in the middle of the 800 × 600 canvas: (300, 250) to (500, 350).
    panel_ = &AnchoredChild(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {200, 100});
  }

  // Gives the rectangle in canvas units with y growing upwards, so x and y are the lower left
  // corner whatever the element's pivot.
  static Rect RectOf(GameObject& g) { return RectTransform::Of(g).canvasRect(); }

  GameObject* panel_ = nullptr;
};

// AnchoredChild uses the anchor as the pivot too, while CenteredChild holds the element by its
// middle. At the far corner (500, 350) an offset of (-10, -10) gives the point (490, 340). With
// size 40 × 20 the first starts at (450, 320) and the second at (470, 330).
TEST_F(LayoutTest, ElementsLieWhereTheirAnchorAndPivotPutThem) {
  // Stops the test if the panel is misplaced, since all the expected values below depend on it.
  ASSERT_EQ(RectOf(*panel_), Rect(300, 250, 200, 100));
  struct Case {
    const char* what;
    // Both placement functions share this signature, so one table can test them. Default arguments
    // do not work through a function pointer, so each case gives every value.
    GameObject& (*place)(GameObject&, const std::string&, Vector2, Vector2, Vector2);
    Vector2 anchor, position, size;
    Rect expected;
  };
  const Case cases[] = {
      // Held by the same corner: 10 in from the panel's corner, the element inside it.
      {"anchored at the far corner", AnchoredChild, {1, 1}, {-10, -10}, {40, 20}, Rect(450, 320, 40, 20)},
      {"anchored at the near corner", AnchoredChild, {0, 0}, {10, 5}, {40, 20}, Rect(310, 255, 40, 20)},
      {"anchored at the top middle", AnchoredChild, {0.5f, 1}, {0, -10}, {40, 20}, Rect(380, 320, 40, 20)},
      // Held by its centre: the element's middle lies on the point, half of it beyond.
      {"centred on the far corner", CenteredChild, {1, 1}, {-10, -10}, {40, 20}, Rect(470, 330, 40, 20)},
      {"centred on the near corner", CenteredChild, {0, 0}, {10, 5}, {40, 20}, Rect(290, 245, 40, 20)},
      {"centred in the middle", CenteredChild, {0.5f, 0.5f}, {0, 0}, {40, 20}, Rect(380, 290, 40, 20)},
  };
  for (const Case& c : cases) {
    // The elements pile up in the same panel, so this also shows that earlier siblings do not move
    // later ones.
    GameObject& g = c.place(*panel_, c.what, c.anchor, c.position, c.size);
    EXPECT_EQ(g.transform().parent(), &panel_->transform()) << c.what;
    EXPECT_EQ(RectOf(g), c.expected) << c.what;
  }
  EXPECT_EQ(RectOf(StretchedChild(*panel_, "Cover")), Rect(300, 250, 200, 100));
}

TEST_F(LayoutTest, PlacedTextsCarryTheirStyle) {
  const Color ink(0.2f, 0.4f, 0.6f, 1);
  UIText& stretched = StretchedText(*panel_, "Stretched", 22, TextAnchor::MiddleLeft, ink);
  // The anchor (0, 1) is the panel's top left corner, (300, 350). The offset leads to (304, 346),
  // and as the text hangs from its own top left corner, its lower edge is at 346 - 30 = 316.
  UIText& anchored = AnchoredText(*panel_, "Anchored", {0, 1}, {4, -4}, {120, 30}, 18, TextAnchor::UpperRight, ink);
  GameObject& holder = AnchoredChild(*panel_, "Holder", {0.5f, 0.5f}, {0, 0}, {50, 50});
  // AddText puts the text on the given object itself and makes no child, which is why its object
  // is expected to be named "Holder".
  UIText& own = AddText(holder, 30, TextAnchor::LowerCenter, ink);

  EXPECT_EQ(RectOf(stretched.gameObject()), Rect(300, 250, 200, 100));
  EXPECT_EQ(RectOf(anchored.gameObject()), Rect(304, 316, 120, 30));
  EXPECT_EQ(&own.gameObject(), &holder);
  struct Case {
    const UIText* text;
    const char* name;
    int fontSize;
    TextAnchor alignment;
  };
  for (const Case& c :
       {Case{&stretched, "Stretched", 22, TextAnchor::MiddleLeft},
        Case{&anchored, "Anchored", 18, TextAnchor::UpperRight}, Case{&own, "Holder", 30, TextAnchor::LowerCenter}}) {
    EXPECT_EQ(c.text->gameObject().name(), c.name);
    EXPECT_EQ(c.text->fontSize, c.fontSize) << c.name;
    EXPECT_EQ(c.text->alignment, c.alignment) << c.name;
    EXPECT_EQ(c.text->color, ink) << c.name;
  }
}

TEST_F(LayoutTest, ChildObjectsLieUnderTheirParentWhereTheyAreTold) {
  GameObject& root = SceneManager::CreateObject("Road");
  // Moved away from the origin so that local and world positions differ; with the parent at zero,
  // a mix-up of the two would go unnoticed.
  root.transform().SetPosition({0, 0, 100});
  // Without a position argument the child sits exactly on its parent.
  GameObject& plain = ChildObject(root, "Plain");
  GameObject& placed = ChildObject(root, "Placed", {1, 2, 3});
  for (GameObject* g : {&plain, &placed}) EXPECT_EQ(g->transform().parent(), &root.transform()) << g->name();
  EXPECT_EQ(plain.transform().localPosition(), Vector3::zero());
  EXPECT_EQ(placed.transform().localPosition(), Vector3(1, 2, 3));
  // Local to the parent, not where the world's origin is.
  EXPECT_EQ(placed.transform().position(), Vector3(1, 2, 103));
}

}  // namespace
