#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "platform/driving/CarController.h"
#include "platform/driving/ChaseCamera.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/DrivingInput.h"
#include "platform/driving/GameplayHandler.h"
#include "platform/driving/RoadPool.h"
#include "tests/support/CameraProjection.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class DrivingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DrivingInput::Reset();
  }
  GameplayHandler& Handler() {
    Prefab car("Car", [](GameObject& root) {
      root.SetLayer(DrivingLayers::Player);
      root.AddComponent<BoxCollider>(Vector3{2, 1, 4});
      auto& body = root.AddComponent<Rigidbody>();
      body.SetUseGravity(false);
      body.SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
      root.AddComponent<CarController>();
    });
    Prefab rig("Handler", [car](GameObject& g) { g.AddComponent<GameplayHandler>().playerCarTemplate = car; });
    return *rig.Instantiate()->GetComponent<GameplayHandler>();
  }
  static ChaseCamera& Camera(GameObject* target) {
    GameObject& g = SceneManager::CreateObject("Main Camera");
    g.SetTag("MainCamera");
    g.AddComponent<engine::Camera>();
    auto& chase = g.AddComponent<ChaseCamera>();
    chase.target = Weak<GameObject>(target);
    chase.Snap();
    return chase;
  }
};

TEST_F(DrivingTest, CarDrivesOnItsControlsWithinTheRoadAndMeasuresItsPath) {
  GameplayHandler& h = Handler();
  CarController& car = *h.car();
  int reads = 0;
  auto hook = DrivingHooks::InputsRead().Connect([&](CarInputs& in) {
    ++reads;
    in.steer = 1;  // a listener may change the reading
  });
  DrivingInput::Keyboard().throttle = 1;
  Engine::RunFor(3.0f, 0.02f);
  EXPECT_EQ(reads, 0);  // no control before the start delay
  EXPECT_EQ(car.pathLength(), 0.0f);
  Engine::RunFor(6.0f, 0.02f);
  EXPECT_GT(reads, 0);
  // Steered into the road's edge the whole time: held there, rumbling along the verge.
  EXPECT_NEAR(car.speed(), car.maxSpeed * car.vergeSpeedShare, 1e-3f);
  EXPECT_LE(car.transform().position().x, car.roadHalfWidth + 1e-3f);
  EXPECT_GT(car.transform().position().x, car.roadHalfWidth - 0.05f);
  const Vector3 at = car.transform().position();
  EXPECT_GE(car.pathLength(), at.magnitude() - 1e-3f);  // never shorter than the straight line
  EXPECT_LE(car.pathLength(), at.z + std::fabs(at.x) + 1e-3f);
  EXPECT_FLOAT_EQ(car.distance(), car.pathLength() / 1000.0f);
  // Brakes stop it; the handbrake harder than the brake.
  hook.Disconnect();
  DrivingInput::Keyboard() = {};
  DrivingInput::Keyboard().handbrake = 1;
  Engine::RunFor(1.0f, 0.02f);
  EXPECT_EQ(car.speed(), 0.0f);
}

// Steering off the asphalt costs the car its pace and shakes the view until it is back in a
// lane, and the road's edge holds it however long it is steered into it.
TEST_F(DrivingTest, TheVergeSlowsAndShakesTheCarUntilItIsBackOnTheRoad) {
  GameplayHandler& h = Handler();
  CarController& car = *h.car();
  ChaseCamera& chase = Camera(&car.gameObject());
  DrivingInput::Keyboard().throttle = 1;
  Engine::RunFor(8.0f, 0.02f);  // the start delay, then up to speed in the middle lane
  ASSERT_TRUE(car.canControl);
  ASSERT_NEAR(car.speed(), car.maxSpeed, 1e-3f);
  for (const float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side > 0 ? "right" : "left");
    auto cameraHeights = [&](int frames) {
      float low = 1e9f, high = -1e9f;
      for (int i = 0; i < frames; ++i) {
        Engine::Frame(0.02f);
        EXPECT_LE(std::fabs(car.transform().position().x), car.roadHalfWidth + 1e-3f) << "past the road's edge";
        const float y = chase.transform().position().y - car.transform().position().y;
        low = std::min(low, y);
        high = std::max(high, y);
      }
      return high - low;
    };
    EXPECT_LT(cameraHeights(20), 1e-4f) << "a steady view on the asphalt";
    DrivingInput::Keyboard().steer = side;
    float slowest = car.speed();
    for (int i = 0; i < 150; ++i) {
      Engine::Frame(0.02f);
      slowest = std::min(slowest, car.speed());
    }
    EXPECT_TRUE(car.onVerge());
    EXPECT_NEAR(side * car.transform().position().x, car.roadHalfWidth, 1e-3f);
    EXPECT_NEAR(slowest, car.maxSpeed * car.vergeSpeedShare, 1e-3f);
    EXPECT_GT(cameraHeights(20), 0.05f) << "the view shakes on the verge";
    // Back into the outer lane: full pace again, and a steady view.
    DrivingInput::Keyboard().steer = -side;
    while (std::fabs(car.transform().position().x) > 4.0f) Engine::Frame(0.02f);
    DrivingInput::Keyboard().steer = 0;
    Engine::RunFor(3.0f, 0.02f);
    EXPECT_FALSE(car.onVerge());
    EXPECT_NEAR(car.speed(), car.maxSpeed, 1e-3f);
    EXPECT_LT(cameraHeights(20), 1e-4f);
  }
}

// Every lane, from just ahead of the car to far down the road, and the car itself are in the
// picture in every window shape, wherever on the road the car is; a landscape window keeps the
// plain third-person view.
TEST_F(DrivingTest, TheChaseCameraFramesEveryLaneInEveryWindowShape) {
  struct Window {
    int width, height;
  };
  const Window windows[] = {{540, 960}, {720, 1280}, {1280, 720}, {800, 600}, {1920, 1080}, {1000, 1000}};
  GameObject& car = SceneManager::CreateObject("Car");
  ChaseCamera& chase = Camera(&car);
  const auto* camera = chase.gameObject().GetComponent<engine::Camera>();
  for (const Window w : windows) {
    Screen::SetSize(w.width, w.height);
    for (const float x : {-6.5f, -4.0f, 0.0f, 4.0f, 6.5f}) {
      SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height) + ", car at " + std::to_string(x));
      const Vector3 at{x, 0.65f, 120.0f};
      car.transform().SetPosition(at);
      Engine::Frame(0.02f);
      EXPECT_LE(camera->fieldOfView, chase.maxFieldOfView);
      if (w.width > w.height) {
        EXPECT_LE(camera->fieldOfView, 75.0f) << "no fish-eye in a landscape window";
      }
      auto inView = [&](const Vector3& p) {
        const auto s = ProjectToScreen(*camera, p);
        ASSERT_TRUE(s.has_value()) << p.x << "," << p.z;
        EXPECT_GE(s->x, 0) << "left of the screen: " << p.x << "," << p.z;
        EXPECT_LE(s->x, static_cast<float>(w.width)) << "right of the screen: " << p.x << "," << p.z;
        EXPECT_GE(s->y, 0) << "under the screen: " << p.x << "," << p.z;
        EXPECT_LE(s->y, static_cast<float>(w.height)) << "over the screen: " << p.x << "," << p.z;
      };
      // The outer edges of the three lanes (centres at -4, 0 and 4, four wide).
      for (const float laneEdge : {-6.0f, -2.0f, 2.0f, 6.0f}) {
        for (const float ahead : {8.0f, 15.0f, 30.0f, 60.0f}) inView({laneEdge, 0, at.z + ahead});
      }
      for (const float dx : {-1.0f, 1.0f}) {
        for (const float dz : {-2.1f, 2.1f}) {
          inView({x + dx, at.y - 0.6f, at.z + dz});
          inView({x + dx, at.y + 0.6f, at.z + dz});
        }
      }
    }
  }
}

TEST_F(DrivingTest, RoadMovesEverySegmentLeftBehindToTheFrontInTurn) {
  auto& road = SceneManager::CreateObject("Road").AddComponent<RoadPool>();
  // With length 10 and margin 5, the segments at z 0, 10, 20 and 30 are left behind at 15, 25, 35
  // and 45. So 14.9 moves none, and 34 moves the first two, to 40 and 50.
  road.segmentLength = 10;
  road.behindMargin = 5;
  for (int i = 0; i < 4; ++i) {
    GameObject& s = SceneManager::CreateObject("s");
    s.transform().SetPosition({0, 0, 10.0f * i});
    road.segments.emplace_back(s);
  }
  std::vector<std::pair<int, float>> moved;
  // The listener reads z during the event, so a segment must already stand at its new place when
  // the event is raised.
  auto hook = DrivingHooks::SegmentMoved().Connect(
      [&](RoadPool&, GameObject& g, int i) { moved.push_back({i, g.transform().position().z}); });
  EXPECT_EQ(road.Recycle(14.9f), 0);  // the first segment ends 5 units behind: it stays
  EXPECT_EQ(road.Recycle(34.0f), 2);
  EXPECT_EQ(moved, (std::vector<std::pair<int, float>>{{0, 40.0f}, {1, 50.0f}}));
}

TEST_F(DrivingTest, CrashRuleCountsOnlyItsLayersAndStopSequenceEndsStanding) {
  GameplayHandler& h = Handler();
  CarController& car = *h.car();
  // Control is given by hand, so the run need not wait for the start delay.
  car.canControl = true;
  int contacts = 0, died = 0, began = 0, ended = 0;
  auto c1 = DrivingHooks::CarContact().Connect([&](const Collision&, CarController&) { ++contacts; });
  auto c2 = DrivingHooks::PlayerDied().Connect([&](CarController&) { ++died; });
  auto c3 = DrivingHooks::StopSequenceBegan().Connect([&](CarController&) { ++began; });
  auto c4 = DrivingHooks::StopSequenceEnded().Connect([&](CarController&) { ++ended; });
  auto obstacle = [](int layer, float z) {
    GameObject& g = SceneManager::CreateObject("obstacle");
    g.SetLayer(layer);
    g.transform().SetPosition({0, 0, z});
    g.AddComponent<BoxCollider>(Vector3{2, 2, 1});
    g.AddComponent<Rigidbody>().SetKinematic(true);
    return &g;
  };
  DrivingInput::Keyboard().throttle = 1;
  GameObject* soft = obstacle(0, 15);
  // The frame limit turns a missed collision into a failed check instead of an endless loop.
  for (int i = 0; i < 200 && contacts == 0; ++i) Engine::Frame(0.02f);
  EXPECT_EQ(contacts, 1);
  EXPECT_EQ(died, 0);
  // The obstacle is taken away so that it cannot touch the car again later in the test.
  soft->SetActive(false);
  car.StartStopSequence();
  car.StartStopSequence();  // once only
  EXPECT_FALSE(car.engineRunning);
  Engine::RunFor(1.1f, 0.02f);
  EXPECT_EQ(began, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(car.gameObject().GetComponent<Rigidbody>()->isKinematic());
  car.ResetCar();
  car.canControl = true;
  // Placed relative to the car's present z, so it is ahead wherever the reset left the car. The
  // throttle is still pressed from the first run.
  obstacle(DrivingLayers::Traffic, car.transform().position().z + 15);
  for (int i = 0; i < 300 && died == 0; ++i) Engine::Frame(0.02f);
  EXPECT_EQ(died, 1);
  EXPECT_TRUE(car.isDead);
  EXPECT_FALSE(car.canControl);
}

}  // namespace
