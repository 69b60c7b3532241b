/*
 * Drives a car built from prefabs through real engine frames and checks its speed, path length,
 * braking, crash rule and stop sequence, along with the recycling of road segments. The fixture
 * resets the driving input before a test, and Handler() builds the gameplay handler around a
 * template of the player car. The car tests write to the shared keyboard state, step time in 0.02
 * s frames and read the car back, while listeners on the driving hooks count what was raised on
 * the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/DrivingInput.h"
#include "platform/driving/GameplayHandler.h"
#include "platform/driving/RoadPool.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class DrivingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The keyboard state is static, so a throttle left pressed by one test would still drive the
    // car in the next.
    DrivingInput::Reset();
  }
  GameplayHandler& Handler() {
    Prefab car("Car", [](GameObject& root) {
      root.SetLayer(DrivingLayers::Player);
      root.AddComponent<BoxCollider>(Vector3{2, 1, 4});
      auto& body = root.AddComponent<Rigidbody>();
      body.SetUseGravity(false);
      // Gravity is off and height and rotation are frozen, so the car stays level without a ground
      // collider.
      body.SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
      root.AddComponent<CarController>();
    });
    // The template is assigned while the rig is built, because the tests dereference h.car() right
    // after this call without running a frame.
    Prefab rig("Handler", [car](GameObject& g) { g.AddComponent<GameplayHandler>().playerCarTemplate = car; });
    return *rig.Instantiate()->GetComponent<GameplayHandler>();
  }
};

TEST_F(DrivingTest, CarDrivesOnItsControlsWithinTheRoadAndMeasuresItsPath) {
  GameplayHandler& h = Handler();
  CarController& car = *h.car();
  int reads = 0;
  auto hook = DrivingHooks::InputsRead().Connect([&](CarInputs& in) {
    ++reads;
    // Full steering on each reading pushes the car to the road's edge, which the two x checks
    // below need.
    in.steer = 1;  // a listener may change the reading
  });
  DrivingInput::Keyboard().throttle = 1;
  Engine::RunFor(3.0f, 0.02f);
  EXPECT_EQ(reads, 0);  // no control before the start delay
  EXPECT_EQ(car.pathLength(), 0.0f);
  Engine::RunFor(6.0f, 0.02f);
  EXPECT_GT(reads, 0);
  EXPECT_NEAR(car.speed(), car.maxSpeed, 1e-3f);
  // The two bounds form a narrow band around the edge: the car must have reached it and must be
  // held there.
  EXPECT_LE(car.transform().position().x, car.roadHalfWidth + 0.25f);
  EXPECT_GT(car.transform().position().x, car.roadHalfWidth - 0.5f);
  const Vector3 at = car.transform().position();
  // A path is at least as long as the straight line and, if it never turns back, at most the sum
  // of both axes. Ending at x 3, z 400 it would lie between about 400.01 and 403.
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
