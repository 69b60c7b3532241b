// The on-screen pads as the mouse holds them: each pad's steer or brake reaches the driving
// layer's touch controls while held, combined with the keys, and a page over the pads takes
// the press instead. Pixel-free: hits come from the engine's raycaster.

#include <gtest/gtest.h>

#include "app/runtime/KeyboardDriving.h"
#include "app/scenes/TouchPads.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIStyle.h"
#include "platform/driving/ChaseCamera.h"
#include "platform/driving/DrivingInput.h"
#include "platform/driving/TouchControls.h"
#include "tests/support/CameraProjection.h"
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

// 1280 × 720: the pads are 120 square, 16 in from the edges; left in the lower-left corner,
// right in the lower-right one, brake 16 above the right pad.
constexpr Vector2 kLeft{16 + 60, 16 + 60};
constexpr Vector2 kRight{1280 - 16 - 60, 16 + 60};
constexpr Vector2 kBrake{1280 - 16 - 60, 16 * 2 + 120 + 60};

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
      {{16 + 60, 16 + 120 + 5}, 0, false},  // just above the left pad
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
// car drives, is free of them (the brake pad lies above the right pad), and each pad still does
// its work where it lies.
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

// The keys light the pads they drive in the frame they go down, and only while they are held,
// as the mouse's press on a pad does.
TEST_F(TouchPadsTest, ThePadsLightUpForWhatTheKeysAsk) {
  // A pad in use shows it twice: its face brightens and its rim turns amber.
  auto lit = [](const char* pad) {
    const GameObject* g = SceneManager::Find(pad);
    const bool bright = g->GetComponent<UIImage>()->color.a > 0.3f;
    const auto* style = g->GetComponent<UIStyle>();
    const bool amber = style && style->style.outlineColor.r > 0.9f && style->style.outlineColor.b < 0.5f;
    EXPECT_EQ(amber, bright) << pad << ": the rim and the face disagree";
    return bright;
  };
  struct Case {
    std::vector<KeyCode> keys;
    bool left, right, brake;
  };
  const Case cases[] = {
      {{KeyCode::LeftArrow}, true, false, false},
      {{KeyCode::D}, false, true, false},
      {{KeyCode::Space}, false, false, true},
      {{KeyCode::RightArrow, KeyCode::DownArrow}, false, true, true},
      {{KeyCode::LeftArrow, KeyCode::RightArrow}, false, false, false},  // they cancel out
  };
  for (const Case& c : cases) {
    for (KeyCode k : c.keys) Input::SetKey(k, true);
    Step();
    EXPECT_EQ(lit("SteerLeftPad"), c.left) << static_cast<int>(c.keys[0]);
    EXPECT_EQ(lit("SteerRightPad"), c.right) << static_cast<int>(c.keys[0]);
    EXPECT_EQ(lit("BrakePad"), c.brake) << static_cast<int>(c.keys[0]);
    Step();  // held on: still lit
    EXPECT_EQ(lit("SteerRightPad"), c.right) << static_cast<int>(c.keys[0]);
    for (KeyCode k : c.keys) Input::SetKey(k, false);
    Step();
    for (const char* pad : {"SteerLeftPad", "SteerRightPad", "BrakePad"}) EXPECT_FALSE(lit(pad)) << pad << " released";
  }
}

// In a landscape window the pads lie beside the road, and in a portrait one (where the road fills
// the width) under the car, over the road behind it: no part of any lane, from the car's back far
// down the road, is drawn under a pad, wherever on the road the car drives.
TEST_F(TouchPadsTest, ThePadsStayClearOfTheLanesAheadInLandscapeAndPortrait) {
  GameObject& car = SceneManager::CreateObject("Car");
  GameObject& eye = SceneManager::CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  const auto& camera = eye.AddComponent<Camera>();
  auto& chase = eye.AddComponent<ChaseCamera>();
  chase.sideRoom = TouchPads::kSideRoom;  // as the game scene has it
  chase.target = Weak<GameObject>(&car);
  struct Window {
    int width, height;
  };
  for (const Window w :
       {Window{1280, 720}, Window{800, 600}, Window{1024, 768}, Window{1920, 1080}, Window{1280, 1024},
        Window{2560, 1080}, Window{540, 960}, Window{720, 1280}, Window{1080, 1920}, Window{540, 1200}}) {
    Screen::SetSize(w.width, w.height);
    for (const float x : {-6.5f, -4.0f, 0.0f, 4.0f, 6.5f}) {
      SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height) + ", car at " + std::to_string(x));
      const Vector3 at{x, 0.65f, 50};
      car.transform().SetPosition(at);
      Step();
      std::vector<Rect> pads;
      for (const char* name : {"SteerLeftPad", "SteerRightPad", "BrakePad"}) {
        GameObject* g = SceneManager::Find(name);
        ASSERT_NE(g, nullptr);
        const float scale = g->GetComponentInParent<Canvas>()->scaleFactor();
        const Rect r = RectTransform::FrameOf(*g).CanvasRect();
        pads.push_back({r.x * scale, r.y * scale, r.width * scale, r.height * scale});
      }
      int covered = 0;
      for (float lx = -6; lx <= 6; lx += 0.5f) {
        for (float dz = -2.1f; dz <= 60; dz += 0.5f) {
          const auto p = ProjectToScreen(camera, {lx, 0, at.z + dz});
          ASSERT_TRUE(p.has_value());
          for (const Rect& r : pads) {
            if (p->x >= r.xMin() && p->x <= r.xMax() && p->y >= r.yMin() && p->y <= r.yMax()) {
              if (++covered == 1)
                ADD_FAILURE() << "lane point " << lx << "," << dz << " under a pad at " << p->x << "," << p->y;
            }
          }
        }
      }
      EXPECT_EQ(covered, 0);
    }
  }
}

}  // namespace
