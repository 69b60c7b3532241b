// Pointer presses through the event system: a click needs the press and the release on the
// same control, a press that moves past the threshold inside a scroll row drags the row and
// clicks nothing, and a control that cannot be pressed shows so.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIImage.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiElement.h"

using namespace engine;
using ui_test::Element;

namespace {

class EventSystemTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(800, 600);
    events_ = &SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
    canvas_ = &SceneManager::CreateObject("Canvas");
    canvas_->AddComponent<Canvas>();
  }

  Button& ButtonAt(const std::string& name, GameObject& parent, Rect r) {
    GameObject& g = Element(name, parent, r);
    g.AddComponent<UIImage>();
    auto& b = g.AddComponent<Button>();
    b.onClick.ConnectForever([this, name] { clicks_.push_back(name); });
    return b;
  }

  static void Step() { Engine::Frame(1.0f / 60); }
  static void MoveTo(Vector2 p) {
    Input::SetMousePosition(p);
    Step();
  }
  static void Down(Vector2 p) {
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, true);
    Step();
  }
  static void Up(Vector2 p) {
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, false);
    Step();
  }

  EventSystem* events_ = nullptr;
  GameObject* canvas_ = nullptr;
  std::vector<std::string> clicks_;
};

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameControl) {
  ButtonAt("Play", *canvas_, {100, 100, 200, 80});
  ButtonAt("Quit", *canvas_, {400, 100, 200, 80});
  struct Case {
    const char* what;
    Vector2 press, release;
    std::vector<std::string> clicks;
  };
  const std::vector<Case> cases = {
      {"press and release inside", {150, 120}, {250, 170}, {"Play"}},
      {"released over another button", {150, 120}, {450, 120}, {}},
      {"released outside every button", {150, 120}, {150, 400}, {}},
      {"pressed outside, released inside", {50, 50}, {150, 120}, {}},
      {"on the far edge (half-open)", {300, 120}, {300, 120}, {}},
      {"the other button", {599, 179}, {599, 179}, {"Quit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clicks_.clear();
    Down(c.press);
    EXPECT_TRUE(clicks_.empty()) << "nothing happens on the press itself";
    Up(c.release);
    EXPECT_EQ(clicks_, c.clicks);
    Step();
    EXPECT_EQ(clicks_, c.clicks) << "one click per press";
  }
  // A tap whose press and release both fall between two frames still clicks once.
  clicks_.clear();
  Input::SetMousePosition({420, 120});
  Input::SetMouseButton(0, true);
  Input::SetMouseButton(0, false);
  Step();
  Step();
  Step();
  EXPECT_EQ(clicks_, std::vector<std::string>{"Quit"});
}

TEST_F(EventSystemTest, AKeysPressShowsOnItsControlForAMomentOfGameTime) {
  Button& pause = ButtonAt("Pause", *canvas_, {100, 100, 200, 80});
  pause.gameObject().AddComponent<KeyboardShortcut>().key = KeyCode::P;
  EXPECT_FALSE(pause.ShowingPress());
  Input::PressKey(KeyCode::P);
  Step();
  ASSERT_EQ(clicks_, std::vector<std::string>{"Pause"});
  EXPECT_TRUE(pause.ShowingPress()) << "the frame the key presses it";
  Engine::Frame(Selectable::kPressShownFor * 0.6f);
  EXPECT_TRUE(pause.ShowingPress()) << "still held down a moment later";
  Engine::Frame(Selectable::kPressShownFor * 0.6f);
  EXPECT_FALSE(pause.ShowingPress()) << "and up again after it";

  // A key whose press a page over the control takes shows nothing on the control.
  GameObject& page = SceneManager::CreateObject("Page");
  page.AddComponent<Canvas>().SetSortingOrder(5);
  Element("Panel", page, {0, 0, 800, 600}).AddComponent<UIImage>();
  Input::PressKey(KeyCode::P);
  Step();
  EXPECT_FALSE(pause.ShowingPress());
  EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(EventSystemTest, HoverAndPressFollowThePointerAndDisabledControlsTakeNothing) {
  Button& play = ButtonAt("Play", *canvas_, {100, 100, 200, 80});
  MoveTo({150, 150});
  EXPECT_EQ(events_->hovered(), &play);
  Down({150, 150});
  EXPECT_EQ(events_->pressed(), &play);
  MoveTo({600, 500});
  EXPECT_EQ(events_->hovered(), nullptr);
  EXPECT_EQ(events_->pressed(), &play) << "held while the pointer is away";
  Up({600, 500});
  EXPECT_EQ(events_->pressed(), nullptr);
  EXPECT_TRUE(clicks_.empty());

  play.SetInteractable(false);
  Down({150, 150});
  Up({150, 150});
  EXPECT_EQ(events_->hovered(), nullptr);
  EXPECT_TRUE(clicks_.empty());
  // Disabled between press and release: the release clicks nothing either.
  play.SetInteractable(true);
  Down({150, 150});
  play.SetInteractable(false);
  Up({150, 150});
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(EventSystemTest, AShortcutKeyPressesItsControlOnlyWhenATapOnItWould) {
  Button& pause = ButtonAt("Pause", *canvas_, {700, 500, 60, 60});
  pause.gameObject().AddComponent<KeyboardShortcut>().key = KeyCode::P;
  Input::PressKey(KeyCode::P);
  Step();
  EXPECT_EQ(clicks_, std::vector<std::string>{"Pause"});
  Step();
  EXPECT_EQ(clicks_.size(), 1u) << "one press per key press";

  // A page opened over the button takes the key's press as it would a tap.
  GameObject& page = SceneManager::CreateObject("PausePage");
  page.AddComponent<Canvas>().SetSortingOrder(5);
  GameObject& panel = Element("Panel", page, {0, 0, 800, 600});
  panel.AddComponent<UIImage>();
  Input::PressKey(KeyCode::P);
  Step();
  EXPECT_EQ(clicks_.size(), 1u);
  page.SetActive(false);
  pause.SetInteractable(false);
  Input::PressKey(KeyCode::P);
  Step();
  EXPECT_EQ(clicks_.size(), 1u);
  pause.SetInteractable(true);
  Input::PressKey(KeyCode::A);
  Step();
  EXPECT_EQ(clicks_.size(), 1u) << "other keys do nothing";
}

class ScrollDragTest : public EventSystemTest {
 protected:
  void SetUp() override {
    EventSystemTest::SetUp();
    // A 400-wide viewport at x 200 showing a 1200-wide row of three 400-wide banners.
    view_ = &Element("Viewport", *canvas_, {200, 200, 400, 200});
    view_->AddComponent<UIImage>();
    view_->AddComponent<RectMask2D>();
    scroll_ = &view_->AddComponent<ScrollRect>();
    scroll_->vertical = false;
    row_ = &Element("Row", *view_, {0, 0, 1200, 200});
    scroll_->content = row_->GetComponent<RectTransform>();
    for (int i = 0; i < 3; ++i)
      ButtonAt("Banner" + std::to_string(i), *row_, {400.0f * static_cast<float>(i), 0, 400, 200});
  }

  float RowX() const { return row_->GetComponent<RectTransform>()->canvasRect().xMin(); }

  GameObject* view_ = nullptr;
  GameObject* row_ = nullptr;
  ScrollRect* scroll_ = nullptr;
};

TEST_F(ScrollDragTest, DraggingARowMovesItWithinItsLimitsAndClicksNothing) {
  Down({500, 300});
  MoveTo({495, 300});  // under the threshold: still a press
  EXPECT_FLOAT_EQ(RowX(), 200);
  MoveTo({300, 300});  // now a drag of 200 to the left
  EXPECT_TRUE(events_->dragging());
  EXPECT_FLOAT_EQ(RowX(), 0);
  EXPECT_EQ(events_->pressed(), nullptr);
  MoveTo({100, 305});
  EXPECT_FLOAT_EQ(RowX(), -200);
  Up({100, 305});
  EXPECT_TRUE(clicks_.empty()) << "a drag is no click";
  EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 0.5f);

  // Past the end the row stops at its limit.
  Down({550, 300});
  MoveTo({10, 300});
  MoveTo({-900, 300});
  Up({-900, 300});
  EXPECT_FLOAT_EQ(RowX(), 200 - 800);
  EXPECT_FLOAT_EQ(scroll_->horizontalNormalizedPosition(), 1.0f);
  // The banner now in view is reached by a plain tap; a small wobble is still a tap.
  Down({300, 300});
  MoveTo({304, 302});
  Up({304, 302});
  EXPECT_EQ(clicks_, std::vector<std::string>{"Banner2"});
}

TEST_F(ScrollDragTest, ThePartOfTheRowOutsideItsViewportTakesNoPress) {
  // Banner1 lies at x 600..1000, right of the viewport: masked.
  Down({700, 300});
  Up({700, 300});
  EXPECT_TRUE(clicks_.empty());
  Down({700, 300});
  MoveTo({500, 300});
  Up({500, 300});
  EXPECT_FLOAT_EQ(RowX(), 200) << "a drag must start inside the viewport";
}

}  // namespace

namespace {

TEST_F(ScrollDragTest, TheWheelScrollsTheRowUnderThePointerOnly) {
  events_->scrollSensitivity = 50;
  struct Case {
    Vector2 at;
    Vector2 notches;
    float rowX;  // after the turn, starting at 200
  };
  const Case cases[] = {
      {{400, 300}, {0, -1}, 150},    // a plain turn towards the player: on to the right
      {{400, 300}, {0, -3}, 0},      // three notches at once
      {{400, 300}, {0, 2}, 100},     // back
      {{400, 300}, {1, 0}, 50},      // a sideways turn to the right
      {{700, 300}, {0, -1}, 50},     // outside the viewport: nothing under the pointer scrolls
      {{400, 300}, {0, -40}, -600},  // stops at its limit
  };
  for (const Case& c : cases) {
    Input::SetMousePosition(c.at);
    Input::AddMouseScroll(c.notches);
    Engine::Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(RowX(), c.rowX) << c.notches.x << "," << c.notches.y << " at " << c.at.x;
  }
  Engine::Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(RowX(), -600) << "a turn counts in one frame only";
  EXPECT_TRUE(clicks_.empty());
}

}  // namespace
