// The on-screen pads as the mouse holds them: each pad's steer or brake reaches the driving
// layer's touch controls while held, combined with the keys, and a page over the pads takes
// the press instead. Pixel-free: hits come from the engine's raycaster.

#include <gtest/gtest.h>

#include "app/runtime/KeyboardDriving.h"
#include "app/scenes/TouchPads.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "platform/driving/DrivingInput.h"
#include "platform/driving/TouchControls.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class TouchPadsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DrivingInput::Reset();
    Screen::SetSize(1280, 720);
    auto& touch = SceneManager::CreateObject("TouchControls").AddComponent<TouchControls>();
    auto& keys = SceneManager::CreateObject("KeyboardDriving").AddComponent<KeyboardDriving>();
    keys.touch = Weak<TouchControls>(touch);
    keys.pads = Weak<TouchPads>(SceneManager::CreateObject("TouchPads").AddComponent<TouchPads>());
    Step();
  }
  void TearDown() override {
    DrivingInput::Reset();
    EngineTest::TearDown();
  }
  static void Step() { Engine::Frame(1.0f / 60); }
  static void Hold(Vector2 p) {
    Input::SetMousePosition(p);
    Input::SetMouseButton(0, true);
    Step();
  }
  static void Release() {
    Input::SetMouseButton(0, false);
    Step();
  }
};

// 1280 × 720: the pads are 150 square, 24 in from the bottom; left in the lower-left corner,
// right in the lower-right one, brake 24 left of the right pad.
constexpr Vector2 kLeft{24 + 75, 24 + 75};
constexpr Vector2 kRight{1280 - 24 - 75, 24 + 75};
constexpr Vector2 kBrake{1280 - 48 - 150 - 75, 24 + 75};

TEST_F(TouchPadsTest, APadHeldSteersOrBrakesUntilReleased) {
  struct Case {
    Vector2 point;
    float steer;
    bool brake;
  };
  const Case cases[] = {
      {kLeft, -1, false},
      {kRight, 1, false},
      {kBrake, 0, true},
      {{640, 99}, 0, false},                // between the pads
      {{24 + 75, 24 + 150 + 5}, 0, false},  // just above the left pad
  };
  for (const Case& c : cases) {
    Hold(c.point);
    EXPECT_EQ(DrivingInput::Touch().steer, c.steer) << c.point.x << "," << c.point.y;
    EXPECT_EQ(DrivingInput::Touch().brake, c.brake ? 1.0f : 0.0f) << c.point.x << "," << c.point.y;
    Release();
    EXPECT_EQ(DrivingInput::Touch().steer, 0) << "released";
    EXPECT_EQ(DrivingInput::Touch().brake, 0) << "released";
  }
  // Sliding the held button from one pad to the other follows it.
  Hold(kLeft);
  Input::SetMousePosition(kRight);
  Step();
  EXPECT_EQ(DrivingInput::Touch().steer, 1);
  Release();
}

TEST_F(TouchPadsTest, PadsAndKeysAddUpAndAPageOverThePadsTakesThePress) {
  Input::SetKey(KeyCode::LeftArrow, true);
  Hold(kBrake);
  EXPECT_EQ(DrivingInput::Touch().steer, -1);
  EXPECT_EQ(DrivingInput::Touch().brake, 1);
  Input::SetMousePosition(kRight);
  Step();
  EXPECT_EQ(DrivingInput::Touch().steer, 0) << "left key and right pad cancel out";
  Release();
  Input::SetKey(KeyCode::LeftArrow, false);
  Step();
  EXPECT_EQ(DrivingInput::Touch().steer, 0);

  GameObject& page = SceneManager::CreateObject("Page");
  page.AddComponent<Canvas>().SetSortingOrder(50);
  GameObject& cover = SceneManager::CreateObject("Cover");
  cover.transform().SetParent(&page.transform(), false);
  RectTransform::Of(cover).Stretch();
  cover.AddComponent<UIImage>();
  Step();
  Hold(kLeft);
  EXPECT_EQ(DrivingInput::Touch().steer, 0) << "the page is over the pad";
  Release();
}

// In every window shape the pads keep to the sides: the middle of the lower screen, where the
// car drives, is free of them (in a narrow or portrait window the brake pad goes above the
// right pad), and each pad still does its work where it lies.
TEST_F(TouchPadsTest, ThePadsKeepToTheSidesSoTheCarBetweenThemStaysInSight) {
  struct Window {
    int width, height;
  };
  for (const Window w : {Window{1280, 720}, Window{640, 720}, Window{800, 1000}, Window{720, 1280}}) {
    SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
    Screen::SetSize(w.width, w.height);
    Step();
    Step();
    // The middle 40 percent of the width, over the pads' height.
    const float padTop = static_cast<float>(w.height) * 0.45f;
    for (float x = w.width * 0.3f; x <= w.width * 0.7f; x += 8) {
      for (float y = 2; y < padTop; y += 8) {
        Hold({x, y});
        EXPECT_TRUE(DrivingInput::Touch().steer == 0 && DrivingInput::Touch().brake == 0)
            << "a pad at " << x << "," << y;
        Release();
      }
    }
    const struct {
      const char* pad;
      float steer;
      bool brake;
    } pads[] = {{"SteerLeftPad", -1, false}, {"SteerRightPad", 1, false}, {"BrakePad", 0, true}};
    for (const auto& p : pads) {
      GameObject* g = SceneManager::Find(p.pad);
      ASSERT_NE(g, nullptr);
      const float scale = g->GetComponentInParent<Canvas>()->scaleFactor();
      const Vector2 centre = RectTransform::FrameOf(*g).CanvasRect().center() * scale;
      EXPECT_GT(centre.x, 0);
      EXPECT_LT(centre.x, static_cast<float>(w.width));
      Hold(centre);
      EXPECT_EQ(DrivingInput::Touch().steer, p.steer) << p.pad;
      EXPECT_EQ(DrivingInput::Touch().brake, p.brake ? 1.0f : 0.0f) << p.pad;
      Release();
    }
  }
}

}  // namespace
