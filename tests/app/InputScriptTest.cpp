// Timed input steps: which texts are steps, and a scripted drag going through SDL's event queue
// and the engine's pointer into a scroll row, as a person's swipe would.

#include <gtest/gtest.h>

#include <string>

#include "app/render/SdlFrontEnd.h"
#include "app/runtime/AppOptions.h"
#include "app/runtime/InputScript.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIImage.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiElement.h"

using namespace engine;

namespace {

TEST(InputScriptParse, StepsAreReadInTimeOrderAndMalformedOnesAreRefused) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"0.5 click 10 20", true},
      {"1 click-on PlayButton; 2 key P; 3 hold Left; 4 release Left", true},
      {"1 resize 800 450", true},
      {"1 drag 100 600 400 600", true},
      {"1 drag 100 600 400", false},
      {"1 drag 100 600 left 600", false},
      {"1 resize 10 10", false},
      {"-1 key P", false},
      {"soon key P", false},
      {"1 click 5", false},
      {"1 swipe 1 2 3 4", false},
      {"1 type DEADLANE100; 2 minimize; 3 restore", true},
      {"1 type", false},
      {"1 minimize now", false},
      {"", true},
      {"1 pad a; 2 pad start down; 3 pad start up; 4 pad dpleft", true},
      {"1 pad connect; 9 pad disconnect", true},
      {"1 pad z", false},
      {"1 pad a sideways", false},
      {"1 pad connect down", false},
      {"1 axis leftx -1; 2 axis righttrigger 0.75; 3 axis lefty 0", true},
      {"1 axis leftx -1.5", false},
      {"1 axis righttrigger -0.5", false},
      {"1 axis wheel 0.5", false},
      {"1 axis leftx", false},
  };
  for (const Case& c : cases) {
    auto script = InputScript::Parse(c.text);
    EXPECT_EQ(script.ok(), c.valid) << c.text << ": " << script.error();
    if (!c.valid) {
      EXPECT_FALSE(script.error().empty()) << c.text;
    }
  }
  auto script = InputScript::Parse("2 key P; 1 drag 1 2 3 4");
  ASSERT_TRUE(script);
  ASSERT_EQ(script->steps().size(), 2u);
  const auto& drag = script->steps()[0];
  EXPECT_EQ(drag.action, InputScript::Step::Action::Drag);
  EXPECT_EQ(drag.x, 1);
  EXPECT_EQ(drag.y, 2);
  EXPECT_EQ(drag.toX, 3);
  EXPECT_EQ(drag.toY, 4);
  EXPECT_EQ(script->Due(1.5).size(), 1u);
  EXPECT_EQ(script->Due(1.5).size(), 0u) << "each step once";
  EXPECT_EQ(script->Due(2).size(), 1u);
  EXPECT_TRUE(script->finished());
}

class ScriptedDragTest : public EngineTest {};

// A row 600 wide showing content 1800 wide (1200 hidden), along the bottom of a 1280 × 720
// screen, with a button on the content where the drag starts.
TEST_F(ScriptedDragTest, ADragStepSwipesAScrollRowAndPressesNothing) {
  Screen::SetSize(1280, 720);
  SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
  GameObject& canvas = SceneManager::CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& row = ui_test::Element("Row", canvas, {0, 0, 600, 200});
  auto& scroll = row.AddComponent<ScrollRect>();
  scroll.vertical = false;
  GameObject& content = ui_test::Element("Content", row, {0, 0, 1800, 200});
  scroll.content = Weak<RectTransform>(RectTransform::Of(content));
  content.AddComponent<UIImage>();
  GameObject& item = ui_test::Element("Item", content, {350, 50, 100, 100});
  item.AddComponent<UIImage>();
  int clicks = 0;
  item.AddComponent<Button>().onClick.ConnectForever([&] { ++clicks; });

  AppOptions options;
  options.headless = true;
  options.windowWidth = 1280;
  options.windowHeight = 720;
  // Window coordinates from the top-left: 620 down is 100 up from the bottom.
  options.inject = "0 drag 400 620 100 620; 0.5 click 100 620";
  auto front = SdlFrontEnd::Create(options, options.headless);
  ASSERT_NE(front, nullptr);
  for (int i = 0; i < InputScript::kDragFrames + 4; ++i) {
    ASSERT_TRUE(front->BeforeFrame());
    Engine::Frame(1.0f / 60);
    front->AfterFrame();
  }
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 300.0f / 1200.0f, 0.01f) << "moved 300 of the 1200 hidden";
  EXPECT_EQ(clicks, 0) << "a drag is no click";

  // The item went along with the content: a click where it now lies presses it.
  for (int i = 0; i < 30; ++i) {
    front->BeforeFrame();
    Engine::Frame(1.0f / 60);
    front->AfterFrame();
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 0.25f, 0.01f) << "a click moves nothing";
}

class ScriptedClickOnTest : public EngineTest {};

// A button with a label, and a panel that covers a second button: a click on a name says so when
// something else takes the click, and is still sent where it was asked.
TEST_F(ScriptedClickOnTest, AClickOnACoveredObjectWarnsAndStillClicksThere) {
  Screen::SetSize(1280, 720);
  SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
  GameObject& canvas = SceneManager::CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  int openClicks = 0, coveredClicks = 0;
  GameObject& open = ui_test::Element("OpenButton", canvas, {100, 100, 200, 80});
  open.AddComponent<UIImage>();
  open.AddComponent<Button>().onClick.ConnectForever([&] { ++openClicks; });
  GameObject& label = ui_test::Element("OpenLabel", open, {0, 0, 200, 80});
  label.AddComponent<UIImage>();  // catches hits over the whole button, as a label's box may
  GameObject& covered = ui_test::Element("CoveredButton", canvas, {600, 100, 200, 80});
  covered.AddComponent<UIImage>();
  covered.AddComponent<Button>().onClick.ConnectForever([&] { ++coveredClicks; });
  GameObject& panel = ui_test::Element("Panel", canvas, {500, 0, 400, 400});
  panel.AddComponent<UIImage>();

  struct Case {
    const char* name;
    bool warned;
  };
  const Case cases[] = {{"OpenButton", false}, {"OpenLabel", false}, {"CoveredButton", true}};
  std::string steps;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    steps += std::to_string(0.2 * static_cast<double>(i)) + " click-on " + cases[i].name + ";";
  }
  AppOptions options;
  options.headless = true;
  options.windowWidth = 1280;
  options.windowHeight = 720;
  options.inject = steps;
  auto front = SdlFrontEnd::Create(options, options.headless);
  ASSERT_NE(front, nullptr);
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(front->BeforeFrame());
    Engine::Frame(1.0f / 60);
    front->AfterFrame();
  }
  for (const Case& c : cases) {
    EXPECT_EQ(Logged(std::string("the click on ") + c.name + " lands on", LogLevel::Warning), c.warned) << c.name;
  }
  EXPECT_TRUE(Logged("the click on CoveredButton lands on Panel", LogLevel::Warning));
  EXPECT_EQ(openClicks, 2) << "a click on the button and one on its label both press it";
  EXPECT_EQ(coveredClicks, 0) << "the click went where it was asked, and the panel took it";
  EXPECT_TRUE(Logged("input step: click on CoveredButton at 700,", LogLevel::Info)) << "the centre, as before";
}

}  // namespace
