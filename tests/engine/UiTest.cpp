#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIText.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiElement.h"

using namespace engine;
using ui_test::Element;

namespace {

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // With no scaler one canvas unit is one pixel, so the rectangles below can be written in
    // screen pixels. Tests that need another size set it themselves.
    Screen::SetSize(800, 600);
  }

  // Canvases left at the default order 0 tie with each other, and their place in the hierarchy
  // then decides which is on top.
  GameObject& NewCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject& g = SceneManager::CreateObject(name);
    g.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
    return g;
  }

  Button& ButtonAt(const std::string& name, GameObject& parent, Rect r, std::vector<std::string>& presses) {
    auto& b = Element(name, parent, r).AddComponent<Button>();
    // The log is captured by reference, so the vector must outlive the last press of the button.
    // The name is copied, because the parameter is gone by the time the button is pressed.
    b.onClick.ConnectForever([&presses, name] { presses.push_back(name); });
    return b;
  }
};

TEST_F(UiTest, RectanglesFollowAnchorsPivotPositionAndScale) {
  GameObject& canvas = NewCanvas("Canvas");
  GameObject& panel = SceneManager::CreateObject("Panel");
  panel.transform().SetParent(&canvas.transform(), false);
  auto& prt = panel.AddComponent<RectTransform>();  // centred 100 × 100 by default
  // Centring gives (800 - 100) / 2 = 350 and (600 - 100) / 2 = 250. The cases below rest on this
  // corner.
  EXPECT_EQ(prt.canvasRect(), Rect(350, 250, 100, 100));

  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Rect expected;  // in canvas space, inside the 100 × 100 panel at (350, 250)
  };
  // The size is the span between the anchors plus the size delta, and the pivot point of the
  // element lands on its anchor plus the position. Centre pivot: x = 350 + 10 - 15 = 345, y = 250
  // + 20 - 20 = 250. Upper-right: x = 450 - 5 - 20 = 425, y = 350 - 5 - 10 = 335. Stretched with a
  // margin: 100 - 20 = 80 wide, centred at 400, so x = 360.
  const Case cases[] = {
      {"fixed size at the lower-left anchor", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {360, 270, 30, 40}},
      {"pivot at the centre", {0, 0}, {0, 0}, {0.5f, 0.5f}, {10, 20}, {30, 40}, {345, 250, 30, 40}},
      {"upper-right anchor, pivot upper-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 10}, {425, 335, 20, 10}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {360, 260, 80, 80}},
      {"stretched across, fixed height at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {350, 320, 100, 30}},
  };
  for (const Case& c : cases) {
    GameObject& g = SceneManager::CreateObject(c.what);
    g.transform().SetParent(&panel.transform(), false);
    auto& rt = g.AddComponent<RectTransform>();
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetAnchoredPosition(c.position);
    rt.SetSizeDelta(c.sizeDelta);
    EXPECT_EQ(rt.canvasRect(), c.expected) << c.what;
  }

  // The transform's scale grows the element about its pivot, and its children with it.
  GameObject& scaled = Element("scaled", panel, {10, 10, 20, 20});
  // The pivot is the lower-left corner, so that corner stays at (360, 260) while the size doubles
  // from 20 to 40. The child's offset of 5 becomes 10 canvas units, which puts it at (370, 270)
  // with a size of 10.
  scaled.transform().SetLocalScale({2, 2, 1});
  GameObject& inner = Element("inner", scaled, {5, 5, 5, 5});
  EXPECT_EQ(scaled.GetComponent<RectTransform>()->canvasRect(), Rect(360, 260, 40, 40));
  EXPECT_EQ(inner.GetComponent<RectTransform>()->canvasRect(), Rect(370, 270, 10, 10));
  // Moving in canvas units through a scaled parent moves by half as many own units.
  inner.GetComponent<RectTransform>()->MoveInCanvas({10, 0});
  // Ten canvas units are 10 / 2 = 5 of the element's own units, so x goes from 5 to 10 and y stays
  // at 5.
  EXPECT_EQ(inner.GetComponent<RectTransform>()->anchoredPosition(), Vector2(10, 5));
  auto& irt = *inner.GetComponent<RectTransform>();
  // The two conversions must undo each other through the parent's scale as well as the element's
  // own offset.
  EXPECT_EQ(irt.CanvasToLocal(irt.LocalToCanvas({3, 4})), Vector2(3, 4));
}

TEST_F(UiTest, ScalerMapsTheScreenOntoTheReferenceResolution) {
  GameObject& canvas = NewCanvas("Canvas");
  auto& scaler = canvas.AddComponent<CanvasScaler>();
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {400, 300};
  Screen::SetSize(800, 600);
  // Width and height both give a ratio of 2 (800 / 400 and 600 / 300), so the way they are matched
  // cannot affect this result. The canvas then measures 800 / 2 by 600 / 2 units.
  EXPECT_FLOAT_EQ(canvas.GetComponent<Canvas>()->scaleFactor(), 2.0f);
  EXPECT_EQ(canvas.GetComponent<Canvas>()->size(), Vector2(400, 300));
  // Twice as wide and half as high as the reference, matched halfway: no scaling.
  Screen::SetSize(800, 150);
  // The width ratio is 2 and the height ratio 0.5. Halfway is taken on a logarithmic scale, which
  // gives 1; a plain average would give 1.25. The new value counts at the next read, with no frame
  // in between.
  scaler.matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), 1.0f, 1e-5f);

  // A button at canvas (100, 100) is hit at screen (200, 200) on a double-size screen.
  Screen::SetSize(800, 600);
  scaler.matchWidthOrHeight = 0;
  std::vector<std::string> presses;
  ButtonAt("b", canvas, {100, 100, 10, 10}, presses);
  // Screen 205 is canvas 102.5, inside the button's 100 to 110. Screen 105 is canvas 52.5 and
  // misses, although it would hit if pixels were taken for canvas units.
  EXPECT_TRUE(UIRaycaster::Click({205, 205}));
  EXPECT_FALSE(UIRaycaster::Click({105, 105}));
  EXPECT_EQ(presses, std::vector<std::string>{"b"});
}

TEST_F(UiTest, ButtonsReactOnlyWhenInteractableActiveEnabledAndAllowedByTheirGroups) {
  GameObject& canvas = NewCanvas("Canvas");
  GameObject& page = Element("page", canvas, {0, 0, 800, 600});
  std::vector<std::string> presses;
  Button& button = ButtonAt("ok", page, {10, 10, 50, 20}, presses);

  // The button's own switches and its parent's active state are turned off one at a time and
  // restored, so each refusal has a single cause.
  EXPECT_TRUE(button.Click());
  button.SetInteractable(false);
  EXPECT_FALSE(button.Click());
  button.SetInteractable(true);
  button.SetEnabled(false);
  EXPECT_FALSE(button.Click());
  button.SetEnabled(true);
  page.SetActive(false);
  EXPECT_FALSE(button.Click());
  page.SetActive(true);

  // This group sits on the canvas, two levels above the button, so it has to be found by walking
  // up through the page.
  auto& outer = canvas.AddComponent<CanvasGroup>();
  outer.interactable = false;
  EXPECT_FALSE(button.Click());
  // A group that ignores its parents decides for itself; a disabled group counts for nothing.
  auto& inner = page.AddComponent<CanvasGroup>();
  inner.ignoreParentGroups = true;
  EXPECT_TRUE(button.Click());
  // Without the inner group the walk upwards reaches the outer one again, which still forbids the
  // press.
  inner.SetEnabled(false);
  EXPECT_FALSE(button.Click());
  outer.interactable = true;
  EXPECT_TRUE(button.Click());

  Object::Destroy(button.gameObject());
  EXPECT_FALSE(button.Click());  // going away at the end of the frame: no more presses
  // The three entries are the first press, the one under the inner group and the one after the
  // outer group was allowed again. A refused click logs nothing.
  EXPECT_EQ(presses, (std::vector<std::string>{"ok", "ok", "ok"}));
}

TEST_F(UiTest, GroupAlphaMultipliesIntoGraphics) {
  GameObject& canvas = NewCanvas("Canvas");
  canvas.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  GameObject& panel = Element("panel", canvas, {0, 0, 10, 10});
  panel.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  auto& image = panel.AddComponent<UIImage>();
  image.color = Color(1, 0, 0, 0.8f);
  // The alphas of all groups above the graphic and of its own colour multiply: 0.5 × 0.5 × 0.8 =
  // 0.2. Colour channels are left alone.
  EXPECT_FLOAT_EQ(image.EffectiveColor().a, 0.2f);
  EXPECT_FLOAT_EQ(image.EffectiveColor().r, 1.0f);
  panel.GetComponent<CanvasGroup>()->SetAlpha(7);  // clamped
  // The 7 counts as 1, which leaves 0.5 × 1 × 0.8 = 0.4.
  EXPECT_FLOAT_EQ(image.EffectiveColor().a, 0.4f);
}

TEST_F(UiTest, TogglesReportChangesAndGroupsKeepOneOn) {
  GameObject& canvas = NewCanvas("Canvas");
  std::vector<std::string> events;
  // The starting state goes in at construction, before the handler is connected, so it logs no
  // event. The return type is spelled out because a deduced one would drop the reference and
  // return a copy.
  auto makeToggle = [&](const std::string& name, bool on) -> Toggle& {
    auto& t = Element(name, canvas, {0, 0, 10, 10}).AddComponent<Toggle>(on);
    t.onValueChanged.ConnectForever([&events, name](bool v) { events.push_back(name + (v ? "+" : "-")); });
    return t;
  };
  Toggle& lone = makeToggle("lone", false);
  EXPECT_TRUE(lone.Click());
  EXPECT_TRUE(lone.isOn());
  lone.SetIsOn(true);  // no change, no event
  lone.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(lone.isOn());
  lone.SetInteractable(false);
  EXPECT_FALSE(lone.Click());
  // One entry for the whole sequence: the unchanged set, the silent set and the refused click add
  // nothing.
  EXPECT_EQ(events, std::vector<std::string>{"lone+"});

  events.clear();
  auto& group = canvas.AddComponent<ToggleGroup>();
  Toggle& a = makeToggle("a", true);
  Toggle& b = makeToggle("b", false);
  Toggle& c = makeToggle("c", true);
  a.SetGroup(&group);
  b.SetGroup(&group);
  c.SetGroup(&group);  // joins on, but the group already has its choice
  EXPECT_TRUE(a.isOn());
  // Switching c off on joining is silent: the log compared after the next click holds no entry for
  // it.
  EXPECT_FALSE(c.isOn());
  b.Click();
  // The old choice reports off before the new one reports on, so a listener that hides one page
  // and shows another gets them in that order.
  EXPECT_EQ(events, (std::vector<std::string>{"a-", "b+"}));
  b.Click();  // the one that is on stays on
  EXPECT_TRUE(b.isOn());
  group.allowSwitchOff = true;
  b.Click();
  EXPECT_FALSE(group.AnyTogglesOn());
  // The single "b-" comes from the click made once switching off was allowed. The click before it
  // left b on and logged nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"a-", "b+", "b-"}));

  // A member that goes away leaves the group.
  c.SetIsOn(true);
  Object::Destroy(c.gameObject());
  // Destruction takes effect at the end of a frame, so one has to run before the group can have
  // lost the member.
  Engine::Frame(0.02f);
  EXPECT_TRUE(group.ActiveToggles().empty());
  a.SetIsOn(true);
  // The group works on after losing a member: a is on again and b is still off, so a is the sole
  // entry.
  EXPECT_EQ(group.ActiveToggles(), std::vector<Toggle*>{&a});
}

TEST_F(UiTest, HitTestingFindsTheTopMostControlUnderThePoint) {
  std::vector<std::string> presses;
  GameObject& low = NewCanvas("low", 0);
  GameObject& high = NewCanvas("high", 5);
  ButtonAt("high.button", high, {0, 0, 100, 100}, presses);
  ButtonAt("low.first", low, {0, 0, 300, 300}, presses);
  ButtonAt("low.second", low, {200, 0, 100, 100}, presses);  // a later sibling draws on top
  Button& parent = ButtonAt("low.parent", low, {400, 0, 200, 200}, presses);
  ButtonAt("low.child", parent.gameObject(), {0, 0, 50, 50}, presses);  // children draw over parents

  struct Probe {
    Vector2 point;
    const char* expected;  // nullptr: nothing pressed
  };
  // The points pick out overlaps. At (50, 50) high.button and low.first both lie under the point
  // and the canvas order decides; at (250, 50) the later sibling wins, while (250, 150) is above
  // its 100 units of height and falls to low.first. The child covers 400 to 450 across, so (410,
  // 10) is the child's and (500, 150) its parent's.
  const Probe probes[] = {
      {{50, 50}, "high.button"}, {{150, 50}, "low.first"},   {{250, 50}, "low.second"}, {{250, 150}, "low.first"},
      {{410, 10}, "low.child"},  {{500, 150}, "low.parent"}, {{700, 500}, nullptr},
  };
  for (const Probe& p : probes) {
    // Emptied for every probe, so the log shows what this one click did, and that it reached a
    // single button even where several overlap.
    presses.clear();
    bool clicked = UIRaycaster::Click(p.point);
    EXPECT_EQ(clicked, p.expected != nullptr) << p.point.x << "," << p.point.y;
    if (p.expected) {
      EXPECT_EQ(presses, std::vector<std::string>{p.expected});
    }
  }

  // Raising the low canvas above the high one puts its controls on top.
  low.GetComponent<Canvas>()->SetSortingOrder(10);
  EXPECT_EQ(UIRaycaster::Raycast({50, 50})->gameObject().name(), "low.first");
  // At equal sorting order the canvas later in the hierarchy is on top.
  low.GetComponent<Canvas>()->SetSortingOrder(5);
  // Both canvases now have order 5, and "high" was created after "low".
  EXPECT_EQ(UIRaycaster::Raycast({50, 50})->gameObject().name(), "high.button");
  // A disabled canvas is neither drawn nor hit.
  high.GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(UIRaycaster::Raycast({50, 50})->gameObject().name(), "low.first");
}

TEST_F(UiTest, WhatLiesOnTopDecidesWhetherAPressGetsThrough) {
  std::vector<std::string> presses;
  GameObject& canvas = NewCanvas("Canvas");
  Button& button = ButtonAt("button", canvas, {0, 0, 100, 100}, presses);
  // The image makes the button's own object a graphic as well as a control; the hit still resolves
  // to the button.
  button.gameObject().AddComponent<UIImage>();
  GameObject& label = Element("label", button.gameObject(), {0, 0, 100, 100});
  label.AddComponent<UIText>("OK");  // texts let hits through by default...
  EXPECT_EQ(UIRaycaster::Raycast({50, 50}), &button);
  // Now the label itself is what is hit. The search for a control goes up from it to its parent,
  // the button.
  label.GetComponent<UIText>()->raycastTarget = true;  // ...and as targets belong to their button
  EXPECT_EQ(UIRaycaster::Raycast({50, 50}), &button);

  // A panel over the button swallows the press (a dialog's backdrop).
  GameObject& backdrop = Element("backdrop", canvas, {0, 0, 800, 600});
  auto& shade = backdrop.AddComponent<UIImage>();
  // The backdrop is hit and neither it nor its canvas is a control, so the answer is null. The
  // search does not carry on to the button underneath; RaycastObject tells this case apart from
  // hitting nothing.
  EXPECT_EQ(UIRaycaster::Raycast({50, 50}), nullptr);
  EXPECT_EQ(UIRaycaster::RaycastObject({50, 50}), &backdrop);
  shade.raycastTarget = false;
  EXPECT_EQ(UIRaycaster::Raycast({50, 50}), &button);
  // Made a target again, so that the group set below is what lets the press through.
  shade.raycastTarget = true;
  auto& group = backdrop.AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;  // a faded-out page lets presses through
  EXPECT_EQ(UIRaycaster::Raycast({50, 50}), &button);
  backdrop.SetActive(false);

  // A control that cannot be pressed still covers what is below it.
  Button& cover = ButtonAt("cover", canvas, {0, 0, 50, 50}, presses);
  cover.SetInteractable(false);
  // The cover is 50 × 50 and has no image, yet it still takes the hit at (25, 25). At (75, 75) the
  // point is outside it and reaches the first button.
  EXPECT_EQ(UIRaycaster::Raycast({25, 25}), nullptr);
  EXPECT_FALSE(UIRaycaster::Click({25, 25}));
  EXPECT_EQ(UIRaycaster::Raycast({75, 75}), &button);
  EXPECT_TRUE(presses.empty());
}

TEST_F(UiTest, MasksClipHitsAndNestedCanvasesSortOnTheirOwnWhenTheyOverride) {
  std::vector<std::string> presses;
  GameObject& canvas = NewCanvas("Canvas");
  GameObject& viewport = Element("viewport", canvas, {0, 0, 100, 100});
  viewport.AddComponent<RectMask2D>();
  // The button is 300 wide in a viewport of 100, so x = 150 lies on the button but outside the
  // mask.
  ButtonAt("wide", viewport, {0, 0, 300, 50}, presses);
  EXPECT_NE(UIRaycaster::Raycast({50, 25}), nullptr);
  EXPECT_EQ(UIRaycaster::Raycast({150, 25}), nullptr);  // outside the viewport: hidden

  GameObject& popup = Element("popup", canvas, {0, 0, 800, 600});
  // A canvas below another canvas is nested: its own sorting order has no say until overriding is
  // switched on.
  popup.AddComponent<Canvas>();
  ButtonAt("popup.button", popup, {0, 0, 200, 200}, presses);
  GameObject& after = NewCanvas("after", 0);
  ButtonAt("after.button", after, {0, 0, 200, 200}, presses);
  // Drawn as part of its parent canvas, the popup lies under the later canvas...
  EXPECT_EQ(UIRaycaster::Raycast({150, 150})->gameObject().name(), "after.button");
  // ...until it sorts on its own above it.
  popup.GetComponent<Canvas>()->SetOverrideSorting(true);
  popup.GetComponent<Canvas>()->SetSortingOrder(1);
  EXPECT_EQ(UIRaycaster::Raycast({150, 150})->gameObject().name(), "popup.button");
  // Canvas, popup and after: a nested canvas has its own entry in the draw order.
  EXPECT_EQ(Canvas::AllInDrawOrder().size(), 3u);
}

TEST_F(UiTest, SurvivingCanvasesLieOverTheScenesAtEqualOrder) {
  std::vector<std::string> presses;
  GameObject& toast = NewCanvas("toast");
  ButtonAt("toast.button", toast, {0, 0, 100, 100}, presses);
  // The toast was made before the page, so at equal order the page would cover it. Being kept
  // across scene loads is what lifts it above.
  SceneManager::DontDestroyOnLoad(toast);
  GameObject& page = NewCanvas("page");
  ButtonAt("page.button", page, {0, 0, 100, 100}, presses);
  EXPECT_EQ(UIRaycaster::Raycast({50, 50})->gameObject().name(), "toast.button");
}

TEST_F(UiTest, DropdownKeepsItsValueWithinTheOptionsAndShowsIt) {
  GameObject& canvas = NewCanvas("Canvas");
  GameObject& g = Element("dropdown", canvas, {0, 0, 100, 30});
  auto& caption = Element("caption", g, {0, 0, 100, 30}).AddComponent<UIText>();
  auto& dropdown = g.AddComponent<Dropdown>();
  dropdown.captionText = &caption;
  std::vector<int> changes;
  // Connected before the first change, so the final comparison also proves that the set without
  // options and the adding of options raise no event.
  dropdown.onValueChanged.ConnectForever([&](int v) { changes.push_back(v); });

  dropdown.SetValue(3);  // no options yet
  EXPECT_EQ(dropdown.value(), 0);
  dropdown.AddOptions(std::vector<std::string>{"English", "French", "German"});
  // Adding options fills the caption right away, without a value being set.
  EXPECT_EQ(caption.text(), "English");
  dropdown.SetValue(9);
  // Nine is beyond the last of three options and is clamped to index 2.
  EXPECT_EQ(dropdown.value(), 2);
  EXPECT_EQ(caption.text(), "German");
  dropdown.SetValue(2);  // unchanged: no event
  dropdown.SetValueWithoutNotify(1);
  EXPECT_EQ(dropdown.shownText(), "French");
  EXPECT_TRUE(UIRaycaster::Click({10, 10}));  // a press steps on, wrapping round
  EXPECT_TRUE(dropdown.Click());
  EXPECT_EQ(dropdown.value(), 0);
  // The first 2 is the clamped set, the second the press from 1 to 2, and the 0 the press that
  // wraps from the last option to the first. The silent set to 1 is missing.
  EXPECT_EQ(changes, (std::vector<int>{2, 2, 0}));

  // With no caption to write to, the shown text must still come from the options.
  dropdown.captionText.Reset();
  dropdown.SetValueWithoutNotify(1);
  EXPECT_EQ(dropdown.shownText(), "French");
  dropdown.ClearOptions();
  EXPECT_EQ(dropdown.shownText(), "");
  // With an empty list a press is still accepted, but the value must stay 0 rather than step or
  // wrap over zero options.
  EXPECT_TRUE(dropdown.Click());
  EXPECT_EQ(dropdown.value(), 0);
}

TEST_F(UiTest, ScrollRowMovesItsContentByNormalizedPosition) {
  GameObject& canvas = NewCanvas("Canvas");
  GameObject& view = Element("view", canvas, {100, 100, 200, 100});
  auto& scroll = view.AddComponent<ScrollRect>();
  GameObject& row = Element("row", view, {0, 0, 1000, 100});  // as high as the view
  scroll.content = row.GetComponent<RectTransform>();
  std::vector<Vector2> changes;
  scroll.onValueChanged.ConnectForever([&](Vector2 v) { changes.push_back(v); });

  EXPECT_EQ(scroll.normalizedPosition(), Vector2(0, 0));
  scroll.SetHorizontalNormalizedPosition(0.5f);
  // The row can travel 1000 - 200 = 800 units. Half of that is 400 to the left of the view's edge
  // at 100.
  EXPECT_EQ(row.GetComponent<RectTransform>()->canvasRect().xMin(), 100 - 400);
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0.5f);
  scroll.SetNormalizedPosition({2, 1});  // clamped; the row fits vertically and stays put
  EXPECT_EQ(row.GetComponent<RectTransform>()->canvasRect(), Rect(100 - 800, 100, 1000, 100));
  scroll.horizontal = false;
  scroll.SetHorizontalNormalizedPosition(0);
  // With the horizontal direction switched off the call is ignored: the row stays at its right end
  // and no event follows.
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 1.0f);
  // The size is asserted first because the next line indexes the second entry, which carries the
  // clamped 1 and not the 2 that was asked for.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_FLOAT_EQ(changes[1].x, 1.0f);
}

}  // namespace
