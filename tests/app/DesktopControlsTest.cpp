// The desktop's ways to play without the mouse: gamepad buttons, sticks and triggers standing
// for the keys (and held together with them), the focus the arrows, Tab and the d-pad move
// through a page's buttons, and the window state kept in the data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/runtime/FocusNavigator.h"
#include "app/runtime/HeldKeys.h"
#include "app/runtime/KeyboardDriving.h"
#include "app/runtime/WindowState.h"
#include "app/scenes/InterfaceParts.h"
#include "app/scenes/TouchPads.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIImage.h"
#include "platform/driving/DrivingInput.h"
#include "platform/driving/TouchControls.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiElement.h"

using namespace engine;
using Pad = HeldKeys::PadButton;
using Axis = HeldKeys::PadAxis;

namespace {

void Step() { Engine::Frame(1.0f / 60); }

// The keyboard's left arrow as SDL numbers it (SDLK_LEFT).
constexpr std::int32_t kKeyboardLeft = 0x40000050;

// ---- gamepad buttons as keys -------------------------------------------------------------

TEST(HeldKeysMapping, EachButtonStandsForTheKeyTheMomentNeeds) {
  struct Case {
    Pad button;
    KeyCode atTheWheel;
    KeyCode onAPage;
  };
  const Case cases[] = {
      {Pad::A, KeyCode::Return, KeyCode::Return},
      {Pad::B, KeyCode::S, KeyCode::Escape},  // brakes at the wheel, the back key on a page
      {Pad::Back, KeyCode::Escape, KeyCode::Escape},
      {Pad::Start, KeyCode::P, KeyCode::Submit},  // pauses; on a page the main button (Resume)
      {Pad::DpadLeft, KeyCode::LeftArrow, KeyCode::LeftArrow},
      {Pad::DpadRight, KeyCode::RightArrow, KeyCode::RightArrow},
      {Pad::DpadUp, KeyCode::UpArrow, KeyCode::UpArrow},
      {Pad::DpadDown, KeyCode::DownArrow, KeyCode::DownArrow},
      {Pad::RightShoulder, KeyCode::None, KeyCode::Tab},
      {Pad::X, KeyCode::None, KeyCode::None},
      {Pad::Guide, KeyCode::None, KeyCode::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    EXPECT_EQ(HeldKeys::KeyFor(c.button, true), c.atTheWheel);
    EXPECT_EQ(HeldKeys::KeyFor(c.button, false), c.onAPage);
  }
}

class HeldKeysTest : public EngineTest {
 protected:
  HeldKeys keys;
  bool Held(KeyCode k) {
    Step();
    return Input::GetKey(k);
  }
};

TEST_F(HeldKeysTest, AKeyStaysDownWhileAnyDeviceHoldsIt) {
  keys.Keyboard(kKeyboardLeft, KeyCode::LeftArrow, true);
  keys.Button(7, Pad::DpadLeft, true, true);
  keys.Axis(8, Axis::LeftX, -1, true);
  EXPECT_TRUE(Held(KeyCode::LeftArrow));
  keys.Button(7, Pad::DpadLeft, false, true);
  EXPECT_TRUE(Held(KeyCode::LeftArrow)) << "the keyboard and the other pad still hold it";
  keys.Unplug(8);
  EXPECT_TRUE(Held(KeyCode::LeftArrow)) << "the keyboard still holds it";
  keys.Keyboard(kKeyboardLeft, KeyCode::LeftArrow, false);
  EXPECT_FALSE(Held(KeyCode::LeftArrow));

  // Unplugging lets go of what that pad held, and of nothing else.
  keys.Button(7, Pad::A, true, false);
  keys.Button(7, Pad::DpadRight, true, false);
  keys.Button(9, Pad::DpadRight, true, false);
  EXPECT_TRUE(Held(KeyCode::Return));
  keys.Unplug(7);
  EXPECT_FALSE(Held(KeyCode::Return));
  EXPECT_TRUE(Held(KeyCode::RightArrow)) << "pad 9 holds it";
  keys.Clear();
  EXPECT_FALSE(Held(KeyCode::RightArrow));
}

TEST_F(HeldKeysTest, AButtonComesUpAsTheKeyItWentDownAs) {
  // B pressed at the wheel brakes; the level ends under the held button: letting go ends the
  // brake, and presses no back key.
  keys.Button(1, Pad::B, true, true);
  EXPECT_TRUE(Held(KeyCode::S));
  keys.Button(1, Pad::B, false, false);
  EXPECT_FALSE(Held(KeyCode::S));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  // A second "down" without an "up" between is no second press.
  keys.Button(1, Pad::Start, true, false);
  Step();
  keys.Button(1, Pad::Start, true, true);
  Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::P));
  EXPECT_TRUE(Input::GetKey(KeyCode::Submit));
}

TEST_F(HeldKeysTest, SticksAndTriggersPressPastAThresholdAndLetGoBelowALowerOne) {
  struct Case {
    Axis axis;
    float value;
    bool driving;
    KeyCode key;
    bool held;
  };
  const Case cases[] = {
      {Axis::LeftX, 0.4f, true, KeyCode::RightArrow, false},  // resting thumb
      {Axis::LeftX, 0.6f, true, KeyCode::RightArrow, true},
      {Axis::LeftX, 0.4f, true, KeyCode::RightArrow, true},  // between the thresholds: still held
      {Axis::LeftX, 0.3f, true, KeyCode::RightArrow, false},
      {Axis::LeftX, -0.9f, true, KeyCode::LeftArrow, true},
      {Axis::LeftX, 0.9f, true, KeyCode::LeftArrow, false},  // straight across: left lets go
      {Axis::LeftX, 0.9f, true, KeyCode::RightArrow, true},
      {Axis::LeftX, 0, true, KeyCode::RightArrow, false},
      {Axis::LeftY, 1, true, KeyCode::DownArrow, false},  // at the wheel down would brake
      {Axis::LeftY, 0, true, KeyCode::DownArrow, false},
      {Axis::LeftY, 1, false, KeyCode::DownArrow, true},  // on a page it moves the focus
      {Axis::LeftY, 0, false, KeyCode::DownArrow, false},
      {Axis::LeftY, -1, false, KeyCode::UpArrow, true},
      {Axis::LeftY, 0, false, KeyCode::UpArrow, false},
      {Axis::RightTrigger, 0.7f, true, KeyCode::S, true},
      {Axis::RightTrigger, 0.1f, true, KeyCode::S, false},
      {Axis::LeftTrigger, 1, true, KeyCode::S, false},
      {Axis::RightX, 1, true, KeyCode::RightArrow, false},
  };
  for (const Case& c : cases) {
    keys.Axis(3, c.axis, c.value, c.driving);
    EXPECT_EQ(Held(c.key), c.held) << "axis " << static_cast<int>(c.axis) << " at " << c.value;
  }
}

// The pad drives the car through the same controls as the keys and the on-screen pads.
TEST_F(HeldKeysTest, TheStickSteersAndTheTriggerBrakesTheCar) {
  DrivingInput::Reset();
  auto& touch = SceneManager::CreateObject("TouchControls").AddComponent<TouchControls>();
  auto& driving = SceneManager::CreateObject("KeyboardDriving").AddComponent<KeyboardDriving>();
  driving.touch = Weak<TouchControls>(touch);
  Step();
  keys.Axis(2, Axis::LeftX, -1, true);
  Step();
  Step();
  EXPECT_EQ(DrivingInput::Touch().steer, -1);
  keys.Axis(2, Axis::LeftX, 0, true);
  keys.Axis(2, Axis::RightTrigger, 1, true);
  Step();
  Step();
  EXPECT_EQ(DrivingInput::Touch().steer, 0);
  EXPECT_EQ(DrivingInput::Touch().brake, 1);
  keys.Axis(2, Axis::RightTrigger, 0, true);
  keys.Button(2, Pad::B, true, true);
  Step();
  Step();
  EXPECT_EQ(DrivingInput::Touch().brake, 1) << "B brakes at the wheel";
  keys.Button(2, Pad::B, false, true);
  Step();
  Step();
  EXPECT_EQ(DrivingInput::Touch().brake, 0);
  DrivingInput::Reset();
}

// ---- the focus ----------------------------------------------------------------------------

// A menu of four buttons on a 1280 x 720 screen: Play in the middle (Return presses it), Left
// and Right beside it, Top above it.
class FocusTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(1280, 720);
    SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
    GameObject& menu = ScaledCanvas(SceneManager::GetActiveScene(), "Menu");
    struct Spec {
      const char* name;
      Vector2 position;
    };
    for (const Spec& s : {Spec{"PlayButton", {0, 0}}, Spec{"LeftButton", {-300, 0}}, Spec{"RightButton", {300, 0}},
                          Spec{"TopButton", {0, 200}}}) {
      const std::string name = s.name;
      Button& b = LabelledButton(menu, name, {0.5f, 0.5f}, s.position, {200, 80}, Color::white(), name, 30,
                                 [this, name] { pressed.push_back(name); });
      if (name == "PlayButton") b.gameObject().AddComponent<KeyboardShortcut>().key = KeyCode::Return;
    }
    navigator = &SceneManager::CreateObject("FocusNavigator").AddComponent<FocusNavigator>();
    Step();
  }
  void Key(KeyCode key, bool shift = false) {
    if (shift) Input::SetKey(KeyCode::Shift, true);
    Input::PressKey(key);
    Step();
    Step();
    if (shift) Input::SetKey(KeyCode::Shift, false);
    Step();
  }
  std::string Focused() const {
    Selectable* s = navigator->focused();
    return s ? s->gameObject().name() : "";
  }
  bool FrameShown() const { return SceneManager::Find("FocusFrame") != nullptr; }

  FocusNavigator* navigator = nullptr;
  std::vector<std::string> pressed;
};

TEST_F(FocusTest, ArrowsShowTheFocusOnTheMainButtonAndMoveItToTheNearestButtonThatWay) {
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(FrameShown()) << "no focus until the keys are used";
  Key(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "PlayButton") << "the first key shows where the focus is";
  EXPECT_TRUE(FrameShown());
  struct Move {
    KeyCode key;
    const char* to;
  };
  const Move moves[] = {
      {KeyCode::RightArrow, "RightButton"}, {KeyCode::RightArrow, "RightButton"},  // nothing further
      {KeyCode::LeftArrow, "PlayButton"},   {KeyCode::LeftArrow, "LeftButton"},   {KeyCode::UpArrow, "TopButton"},
      {KeyCode::DownArrow, "PlayButton"},   {KeyCode::UpArrow, "TopButton"},
  };
  for (const Move& m : moves) {
    Key(m.key);
    EXPECT_EQ(Focused(), m.to);
  }
  // The frame is drawn around the focused button.
  GameObject* top = SceneManager::Find("FocusFrameTop");
  ASSERT_NE(top, nullptr);
  const Rect frame = RectTransform::FrameOf(*top).CanvasRect();
  const Rect button = FocusNavigator::ScreenRect(*navigator->focused());
  EXPECT_LT(frame.x, button.x);
  EXPECT_GT(frame.x + frame.width, button.x + button.width);
  EXPECT_GT(frame.y, button.y + button.height - 1);
  EXPECT_TRUE(pressed.empty()) << "moving presses nothing";
}

TEST_F(FocusTest, ReturnPressesTheFocusedButtonAloneAndTheMainOneOnceThePointerIsBack) {
  Key(KeyCode::DownArrow);
  Key(KeyCode::RightArrow);
  Key(KeyCode::Return);
  EXPECT_EQ(pressed, std::vector<std::string>{"RightButton"}) << "not the main button too";
  pressed.clear();
  Key(KeyCode::LeftArrow);
  Key(KeyCode::Return);
  EXPECT_EQ(pressed, std::vector<std::string>{"PlayButton"}) << "pressed once, by its own shortcut";
  pressed.clear();
  Key(KeyCode::RightArrow);
  // The mouse moves: the focus goes, and Return is the main button's again.
  Input::SetMousePosition({10, 10});
  Step();
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(FrameShown());
  Key(KeyCode::Return);
  EXPECT_EQ(pressed, std::vector<std::string>{"PlayButton"});
}

// A pad's Start on a page presses its main button wherever the focus is.
TEST_F(FocusTest, SubmitPressesTheMainButtonWhateverHasTheFocus) {
  Key(KeyCode::DownArrow);
  Key(KeyCode::RightArrow);
  Key(KeyCode::Submit);
  EXPECT_EQ(pressed, std::vector<std::string>{"PlayButton"});
  EXPECT_EQ(Focused(), "RightButton") << "the focus stays";
}

TEST_F(FocusTest, TabStepsThroughTheButtonsInReadingOrderAndShiftTabBack) {
  Key(KeyCode::Tab);
  EXPECT_EQ(Focused(), "PlayButton");
  for (const char* next : {"RightButton", "TopButton", "LeftButton", "PlayButton"}) {
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), next);
  }
  for (const char* back : {"LeftButton", "TopButton"}) {
    Key(KeyCode::Tab, true);
    EXPECT_EQ(Focused(), back);
  }
}

TEST_F(FocusTest, APageOnTopTakesTheFocusAndGivesItBackWhenItCloses) {
  Key(KeyCode::DownArrow);
  Key(KeyCode::RightArrow);
  GameObject& layer = ScaledCanvas(SceneManager::GetActiveScene(), "PageLayer", 10);
  GameObject* panel = nullptr;
  GameObject& page = DimmedPage(layer, "Page", Color(0, 0, 0, 0.6f), {600, 400}, Color::white(), panel);
  LabelledButton(*panel, "CloseButton", {0.5f, 0.5f}, {-120, -100}, {200, 80}, Color::white(), "X", 30,
                 [this] { pressed.push_back("CloseButton"); });
  LabelledButton(*panel, "OkButton", {0.5f, 0.5f}, {120, -100}, {200, 80}, Color::white(), "OK", 30,
                 [this] { pressed.push_back("OkButton"); })
      .gameObject()
      .AddComponent<KeyboardShortcut>()
      .key = KeyCode::Return;
  Step();
  Step();
  EXPECT_EQ(Focused(), "OkButton") << "the page's main button";
  std::vector<std::string> reachable;
  for (Selectable* s : FocusNavigator::Reachable()) reachable.push_back(s->gameObject().name());
  EXPECT_EQ(reachable, (std::vector<std::string>{"CloseButton", "OkButton"})) << "the menu lies under the page";
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "CloseButton");
  Key(KeyCode::UpArrow);
  EXPECT_EQ(Focused(), "CloseButton") << "the menu's Top button is covered";
  Key(KeyCode::Return);
  EXPECT_EQ(pressed, std::vector<std::string>{"CloseButton"});
  page.SetActive(false);
  Step();
  Step();
  EXPECT_EQ(Focused(), "PlayButton") << "back on the menu's main button";
}

// A drop-down in the lower-left corner: Return opens its list with the focus on the option
// chosen, the arrows move through the options, Return takes one and the focus is back on the
// drop-down. The list's catcher of stray presses over the whole screen takes no focus.
TEST_F(FocusTest, ADropDownsListIsWorkedWithTheKeys) {
  GameObject& menu = *SceneManager::Find("Menu");
  GameObject& box = engine::AnchoredChild(menu, "Languages", {0, 0}, {20, 20}, {240, 52});
  box.AddComponent<UIImage>();
  auto& dropdown = box.AddComponent<Dropdown>();
  dropdown.expandOnPress = true;
  dropdown.AddOptions(std::vector<std::string>{"English", "French", "German", "Spanish"});
  dropdown.SetValueWithoutNotify(1);
  Step();
  Key(KeyCode::Tab);
  while (Focused() != "Languages" && Focused() != "") Key(KeyCode::Tab);
  ASSERT_EQ(Focused(), "Languages");
  Key(KeyCode::Return);
  ASSERT_TRUE(dropdown.isExpanded());
  EXPECT_EQ(Focused(), "Languages_Option_1") << "the option chosen";
  for (Selectable* s : FocusNavigator::Reachable()) EXPECT_NE(s->gameObject().name(), "Languages_List");
  Key(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "Languages_Option_2");
  Key(KeyCode::Return);
  EXPECT_FALSE(dropdown.isExpanded());
  EXPECT_EQ(dropdown.value(), 2);
  EXPECT_EQ(Focused(), "Languages") << "back on the drop-down";
  EXPECT_TRUE(pressed.empty()) << "no menu button was pressed through the list";
}

TEST_F(FocusTest, AtTheWheelTheArrowsSteerAndNoFocusShows) {
  GameObject& pads = SceneManager::CreateObject("TouchPads");
  pads.AddComponent<TouchPads>();
  Step();
  EXPECT_TRUE(navigator->driving());
  Key(KeyCode::DownArrow);
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(FrameShown());
  // A page over the road (the pause page): the pads are covered, the focus works the page.
  GameObject& layer = ScaledCanvas(SceneManager::GetActiveScene(), "PauseLayer", 10);
  GameObject* panel = nullptr;
  DimmedPage(layer, "PausePage", Color(0, 0, 0, 0.6f), {600, 400}, Color::white(), panel);
  LabelledButton(*panel, "ResumeButton", {0.5f, 0.5f}, {0, 0}, {200, 80}, Color::white(), "Resume", 30)
      .gameObject()
      .AddComponent<KeyboardShortcut>()
      .key = KeyCode::Return;
  Step();
  EXPECT_FALSE(navigator->driving());
  Key(KeyCode::DownArrow);
  EXPECT_EQ(Focused(), "ResumeButton");
}

// A row of eight buttons 150 wide, 200 apart, in a scroll row showing 600 of their 1600: the
// focus walks on into the hidden ones, and the row scrolls each into view.
class FocusScrollTest : public EngineTest {};

TEST_F(FocusScrollTest, TheFocusScrollsARowToTheButtonsItHides) {
  Screen::SetSize(1280, 720);
  SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
  GameObject& canvas = SceneManager::CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& row = ui_test::Element("Row", canvas, {100, 100, 600, 200});
  row.AddComponent<RectMask2D>();
  auto& scroll = row.AddComponent<ScrollRect>();
  scroll.vertical = false;
  GameObject& content = ui_test::Element("Content", row, {0, 0, 1600, 200});
  scroll.content = Weak<RectTransform>(RectTransform::Of(content));
  content.AddComponent<UIImage>();
  for (int i = 0; i < 8; ++i) {
    GameObject& item =
        ui_test::Element("Item" + std::to_string(i), content, {25.0f + 200.0f * static_cast<float>(i), 50, 150, 100});
    item.AddComponent<UIImage>();
    item.AddComponent<Button>();
  }
  auto& navigator = SceneManager::CreateObject("FocusNavigator").AddComponent<FocusNavigator>();
  Step();
  EXPECT_EQ(FocusNavigator::Reachable().size(), 8u) << "the hidden ones too";
  auto key = [](KeyCode k) {
    Input::PressKey(k);
    Step();
    Step();
  };
  key(KeyCode::RightArrow);
  for (int i = 1; i < 8; ++i) {
    key(KeyCode::RightArrow);
    ASSERT_NE(navigator.focused(), nullptr);
    EXPECT_EQ(navigator.focused()->gameObject().name(), "Item" + std::to_string(i));
    const Rect r = FocusNavigator::ScreenRect(*navigator.focused());
    EXPECT_GE(r.x, 100 - 0.01f) << i << ": in view";
    EXPECT_LE(r.x + r.width, 700 + 0.01f) << i << ": in view";
  }
  // Just far enough: the last button's right edge (1575 of 1600) at the view's right edge.
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), (1575.0f - 600.0f) / 1000.0f, 0.001f);
  for (int i = 0; i < 7; ++i) key(KeyCode::LeftArrow);
  EXPECT_EQ(navigator.focused()->gameObject().name(), "Item0");
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 25.0f / 1000.0f, 0.001f) << "and back to the first";
}

// ---- the window state ---------------------------------------------------------------------

TEST(WindowStateJson, ValuesOutOfRangeOrOfTheWrongTypeAreDroppedOneByOne) {
  struct Case {
    const char* text;
    WindowState expected;
  };
  WindowState full;
  full.fullscreen = true;
  full.width = 1000;
  full.height = 600;
  full.x = -1900;
  full.y = 40;
  full.display = 1;
  WindowState sizeOnly;
  sizeOnly.width = 800;
  sizeOnly.height = 450;
  WindowState maximized;
  maximized.maximized = true;
  maximized.display = 0;
  const Case cases[] = {
      {R"({"fullscreen":true,"width":1000,"height":600,"x":-1900,"y":40,"display":1})", full},
      {R"({"width":800,"height":450,"x":"left","y":3})", sizeOnly},  // half a place is none
      {R"({"width":800,"height":450,"x":10})", sizeOnly},
      {R"({"width":20,"height":450})", {}},                                 // too small
      {R"({"width":800,"height":99999})", {}},                              // too large
      {R"({"width":800.5,"height":450})", {}},                              // not whole
      {R"({"maximized":true,"display":0,"fullscreen":"yes"})", maximized},  // "yes" is no boolean
      {R"({"display":-1})", {}},
      {"[1,2]", {}},
      {"{\"width\":", {}},  // a file cut off in the middle
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowState::FromJson(c.text), c.expected) << c.text;
  }
  EXPECT_EQ(WindowState::FromJson(full.ToJson()), full) << full.ToJson();
}

class WindowStateFileTest : public EngineTest {};

TEST_F(WindowStateFileTest, TheStateIsKeptInTheDataFolderAndABadFileIsNoState) {
  const std::string dir = dataDir_.string();
  EXPECT_EQ(WindowState::Load(dir), WindowState{}) << "none yet";
  WindowState state;
  state.width = 1024;
  state.height = 640;
  state.x = 30;
  state.y = 60;
  state.display = 0;
  ASSERT_TRUE(state.Save(dir));
  EXPECT_TRUE(std::filesystem::exists(dataDir_ / "window.json"));
  EXPECT_EQ(WindowState::Load(dir), state);
  std::ofstream(dataDir_ / "window.json") << "\x01\x02 not json";
  EXPECT_EQ(WindowState::Load(dir), WindowState{});
  EXPECT_TRUE(Logged("window.json cannot be read", LogLevel::Warning));
}

}  // namespace
