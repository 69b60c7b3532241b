// The world's models as the GPU renderer draws them, built from the visuals alone: cars roll
// and steer their wheels as they move, people move their limbs by their animation state and
// lie down when they die, lights and flashes glow, and what is counted as drawn is what the
// software renderer counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/render/FrameRenderer.h"
#include "app/render/SceneMeshes.h"
#include "app/render/SurfaceTarget.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/render/Visual.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class SceneMeshesTest : public EngineTest {
 protected:
  Visual& Add(const std::string& name, Visual::Shape shape, Vector3 at, Vector3 size) {
    GameObject& g = SceneManager::CreateObject(name);
    auto& v = g.AddComponent<Visual>();
    v.shape = shape;
    v.size = size;
    v.offset = {0, size.y / 2, 0};
    g.transform().SetPosition(at);
    return v;
  }

  // Looking down the road from behind and above the origin.
  static WorldView::View Behind() {
    WorldView::View view;
    view.position = {0, 4, -10};
    view.rotation = Quaternion::Euler(15, 0, 0);
    return view;
  }

  struct Extent {
    float lowY = 1e9f, highY = -1e9f, lowZ = 1e9f, highZ = -1e9f;
  };
  // The extent of the solid vertices whose height lies in [fromY, toY).
  static Extent Of(const SceneMeshes& meshes, float fromY, float toY) {
    Extent e;
    for (const auto& v : meshes.solids()) {
      if (v.position[1] < fromY || v.position[1] >= toY) continue;
      e.lowY = std::min(e.lowY, v.position[1]);
      e.highY = std::max(e.highY, v.position[1]);
      e.lowZ = std::min(e.lowZ, v.position[2]);
      e.highZ = std::max(e.highZ, v.position[2]);
    }
    return e;
  }

  SceneMeshes meshes_;
};

TEST_F(SceneMeshesTest, WheelsRollWithTheGroundCoveredAndSteerTowardsTheSideTheCarMoves) {
  struct Case {
    const char* name;
    Vector3 step;  // the car's move between two pictures
    int spinSign;  // which way the wheels turn
    int steerSign;
  };
  const Case cases[] = {
      {"standing", {0, 0, 0}, 0, 0},
      {"ahead", {0, 0, 0.5f}, 1, 0},
      {"reversing", {0, 0, -0.5f}, -1, 0},
      {"ahead and to the right", {0.08f, 0, 0.5f}, 1, 1},
      {"ahead and to the left", {-0.08f, 0, 0.5f}, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    SceneMeshes meshes;
    Visual& car = Add("Car", Visual::Shape::Car, {0, 0, 0}, {2, 1.4f, 4});
    const std::uint64_t id = car.gameObject().id();
    float spin = 0, unwrapped = 0;
    for (int frame = 0; frame < 4; ++frame) {
      car.transform().SetPosition(c.step * static_cast<float>(frame));
      meshes.Build(Behind(), 16.0f / 9);
      float now = meshes.WheelSpin(id);
      float d = now - spin;
      if (d > 3.14159f) d -= 6.28318f;
      if (d < -3.14159f) d += 6.28318f;
      unwrapped += d;
      spin = now;
    }
    if (c.spinSign == 0) {
      EXPECT_EQ(unwrapped, 0.0f);
    } else {
      // Three moves of half a metre on wheels of under half a metre: more than three radians.
      EXPECT_GT(unwrapped * static_cast<float>(c.spinSign), 3.0f);
    }
    const float steer = meshes.WheelSteer(id);
    if (c.steerSign == 0) {
      EXPECT_NEAR(steer, 0.0f, 1e-4f);
    } else {
      EXPECT_GT(steer * static_cast<float>(c.steerSign), 0.1f);
    }
    // Body, cabin, lights and four eight-sided wheels: far more than one box.
    EXPECT_GT(meshes.solids().size(), 36u * 10);
  }
}

TEST_F(SceneMeshesTest, PeopleMoveTheirLimbsByTheirAnimationStateAndLieDownWhenTheyDie) {
  Visual& zombie = Add("Zombie", Visual::Shape::Figure, {0, 0, 10}, {0.7f, 1.8f, 0.45f});
  zombie.poses = {{"jump", Visual::Motion::Hop, 0.7f, 1.3f}, {"die", Visual::Motion::Fall, 0.45f, 0}};
  Visual& civilian = Add("Civilian", Visual::Shape::Figure, {30, 0, 10}, {0.65f, 1.75f, 0.4f});
  (void)civilian;

  // Walking: the feet's reach along the road changes from one moment to the next.
  zombie.SetState("walk");
  float lowest = 1e9f, highest = -1e9f;
  for (int frame = 0; frame < 30; ++frame) {
    Engine::Frame(1.0f / 30);
    meshes_.Build(Behind(), 16.0f / 9);
    const Extent feet = Of(meshes_, 0.0f, 0.3f);
    lowest = std::min(lowest, feet.highZ);
    highest = std::max(highest, feet.highZ);
  }
  EXPECT_GT(highest - lowest, 0.2f) << "the legs swing";

  // Standing idle the legs stay under the body.
  zombie.SetState("idle");
  lowest = 1e9f, highest = -1e9f;
  for (int frame = 0; frame < 30; ++frame) {
    Engine::Frame(1.0f / 30);
    meshes_.Build(Behind(), 16.0f / 9);
    const Extent feet = Of(meshes_, 0.0f, 0.3f);
    lowest = std::min(lowest, feet.highZ);
    highest = std::max(highest, feet.highZ);
  }
  EXPECT_LT(highest - lowest, 0.05f);

  // Attacking, the arms reach out ahead at shoulder height.
  zombie.SetState("attack");
  Engine::Frame(1.0f / 30);
  meshes_.Build(Behind(), 16.0f / 9);
  EXPECT_GT(Of(meshes_, 1.1f, 1.6f).highZ, 10.0f + 0.5f);

  // Dead: once the fall is over, nothing of it stands higher than its body is thick.
  zombie.SetState("die");
  for (int frame = 0; frame < 20; ++frame) Engine::Frame(1.0f / 30);
  meshes_.Build(Behind(), 16.0f / 9);
  Extent all;
  for (const auto& v : meshes_.solids()) {
    if (v.position[0] > 15) continue;  // the civilian, still standing
    all.highY = std::max(all.highY, v.position[1]);
  }
  EXPECT_LT(all.highY, 0.9f);
  EXPECT_GT(Of(meshes_, 1.5f, 2.0f).highY, 1.5f) << "the civilian still stands";
}

// Whatever phase of its sway a person's idling or walking is in (each takes its own from its
// object), its feet stay on the ground, never in it.
TEST_F(SceneMeshesTest, PeopleIdlingOrWalkingNeverSinkIntoTheGround) {
  std::vector<Visual*> people;
  for (int k = 0; k < 7; ++k) {
    people.push_back(
        &Add("Person", Visual::Shape::Figure, {-6.0f + 2.0f * static_cast<float>(k), 0, 10}, {0.7f, 1.8f, 0.45f}));
  }
  for (const char* state : {"idle", "walk"}) {
    for (Visual* v : people) v->SetState(state);
    float lowest = 1e9f;
    for (int frame = 0; frame < 60; ++frame) {
      Engine::Frame(1.0f / 30);
      meshes_.Build(Behind(), 16.0f / 9);
      for (const auto& v : meshes_.solids()) lowest = std::min(lowest, v.position[1]);
    }
    EXPECT_GE(lowest, -1e-4f) << state;
  }
}

TEST_F(SceneMeshesTest, LampsFlashesAndTracersGlowAndTheCarsLampsAreWhiteAheadAndRedBehind) {
  Add("Car", Visual::Shape::Car, {0, 0, 0}, {2, 1.4f, 4});
  Visual& flash = Add("Flash", Visual::Shape::Ball, {0, 2, 6}, {0.7f, 0.7f, 0.7f});
  flash.color = Color(1, 0.85f, 0.3f);
  Visual& tracer = Add("Tracer", Visual::Shape::Box, {0, 3, 8}, {0.12f, 0.12f, 1.4f});
  tracer.emissive = true;
  Add("Crate", Visual::Shape::Box, {4, 0, 8}, {1, 1, 1});
  meshes_.Build(Behind(), 16.0f / 9);
  int front = 0, back = 0, flashes = 0, tracers = 0;
  for (const auto& v : meshes_.solids()) {
    EXPECT_FALSE(v.glow && v.position[0] > 3) << "a plain box is lit by the sun";
    if (!v.glow) continue;
    if (v.position[1] > 2.9f) {
      ++tracers;
    } else if (v.position[1] > 1.5f) {
      ++flashes;
    } else if (v.position[2] > 1.9f) {
      front += v.color[2] > 150 ? 1 : -100;
    } else if (v.position[2] < -1.9f) {
      back += v.color[0] > 150 && v.color[2] < 60 ? 1 : -100;
    }
  }
  EXPECT_GT(front, 0);
  EXPECT_GT(back, 0);
  EXPECT_GT(flashes, 30) << "the whole ball glows";
  EXPECT_EQ(tracers, 36) << "the tracer glows";
}

// Traffic comes as saloons, vans and pick-ups: the same box, a cabin of a different length.
TEST_F(SceneMeshesTest, CarsOfEachModelHaveTheirOwnCabin) {
  float cabin[3] = {};
  for (int variant = 0; variant < 3; ++variant) {
    Engine::Reset();
    Visual& car = Add("Car", Visual::Shape::Car, {0, 0, 10}, {2, 1.5f, 4});
    car.accent = Color(0.32f, 0.4f, 0.5f);
    car.color = Color(0.9f, 0.75f, 0.2f);
    car.variant = variant;
    meshes_.Build(Behind(), 16.0f / 9);
    float low = 1e9f, high = -1e9f;
    for (const auto& v : meshes_.solids()) {
      if (v.color[2] != Color::ToByte(0.5f) || v.glow) continue;  // the glass
      low = std::min(low, v.position[2]);
      high = std::max(high, v.position[2]);
    }
    cabin[variant] = high - low;
  }
  EXPECT_GT(cabin[1], cabin[0] * 1.5f) << "a van's cabin runs nearly its whole length";
  EXPECT_LT(cabin[2], cabin[0]) << "a pick-up's cabin leaves room for its bed";
  EXPECT_GT(cabin[2], 0.5f);
}

// Windows go on the walls the camera itself sees, wherever it stands.
TEST_F(SceneMeshesTest, WindowsFollowTheCameraRoundTheBuilding) {
  Visual& building = Add("Building", Visual::Shape::Box, {-12, 0, 20}, {8, 16, 12});
  building.detail = Visual::Detail::Building;
  WorldView::View fromLeft;
  fromLeft.position = {-40, 4, 20};
  fromLeft.rotation = Quaternion::Euler(10, 90, 0);  // looking along +x at the far wall
  struct Case {
    const char* camera;
    WorldView::View view;
    int rightWall, leftWall;  // vertices on the wall facing +x (x = -8) and -x (x = -16)
  };
  const Case cases[] = {
      {"behind, right of the building", Behind(), 6 + 4 * 4 * 6, 6},
      {"left of the building", fromLeft, 6, 6 + 4 * 4 * 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.camera);
    meshes_.Build(c.view, 16.0f / 9);
    int right = 0, left = 0;
    for (const auto& v : meshes_.solids()) {
      if (v.position[0] > -8.1f && v.position[0] < -7.8f && v.normal[0] > 0.9f) ++right;
      if (v.position[0] < -15.9f && v.position[0] > -16.2f && v.normal[0] < -0.9f) ++left;
    }
    EXPECT_EQ(right, c.rightWall);
    EXPECT_EQ(left, c.leftWall);
  }
}

// Far off, people and cars are built of fewer parts but keep their place, height and wheels on
// the ground; near, they keep every part.
TEST_F(SceneMeshesTest, FarPeopleAndCarsAreSimplerButStandAsTallOnTheGround) {
  struct Case {
    const char* shape;
    Visual::Shape kind;
    Vector3 size;
  };
  const Case cases[] = {
      {"person", Visual::Shape::Figure, {0.7f, 1.8f, 0.45f}},
      {"car", Visual::Shape::Car, {2, 1.5f, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Engine::Reset();
    Add("Near", c.kind, {0, 0, 10}, c.size);
    Add("Far", c.kind, {0, 0, 10 + meshes_.detailReach + 30}, c.size);
    Engine::Frame(1.0f / 60);
    meshes_.Build(Behind(), 16.0f / 9);
    struct Part {
      int vertices = 0;
      float low = 1e9f, high = -1e9f, left = 1e9f, right = -1e9f;
    } near, far;
    for (const auto& v : meshes_.solids()) {
      Part& p = v.position[2] < 10 + meshes_.detailReach / 2 ? near : far;
      ++p.vertices;
      p.low = std::min(p.low, v.position[1]);
      p.high = std::max(p.high, v.position[1]);
      p.left = std::min(p.left, v.position[0]);
      p.right = std::max(p.right, v.position[0]);
    }
    ASSERT_GT(far.vertices, 0);
    EXPECT_LT(far.vertices, near.vertices * 3 / 4) << "fewer parts far off";
    EXPECT_NEAR(far.low, 0.0f, 0.05f) << "on the ground";
    EXPECT_NEAR(far.high, near.high, 0.1f) << "as tall";
    EXPECT_NEAR(far.right - far.left, near.right - near.left, 0.25f) << "as wide";
  }
}

// A pick-up turns with game time; a shape without a spin stays as placed.
TEST_F(SceneMeshesTest, AShapeWithASpinTurnsWithGameTime) {
  struct Case {
    float spin;     // degrees a second
    float seconds;  // of game time
    float halfWidth;
  };
  const Case cases[] = {
      {0, 0.5f, 0.5f},
      {90, 0.5f, 0.7071f},  // a quarter turn in a second: 45 degrees
      {90, 1.0f, 0.5f},     // a quarter turn: square again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spin << " deg/s for " << c.seconds << " s");
    Engine::Reset();
    Visual& crate = Add("Crate", Visual::Shape::Box, {0, 0, 10}, {1, 1, 1});
    crate.spin = c.spin;
    for (int i = 0; i < static_cast<int>(c.seconds * 50 + 0.5f); ++i) Engine::Frame(0.02f);
    meshes_.Build(Behind(), 16.0f / 9);
    float half = 0;
    for (const auto& v : meshes_.solids()) half = std::max(half, std::fabs(v.position[0]));
    EXPECT_NEAR(half, c.halfWidth, 0.02f);
  }
}

// A building has windows on the walls the camera sees and none on the walls turned away; a
// crown of leaves is a closed solid whose faces all look outward.
TEST_F(SceneMeshesTest, BuildingsGetWindowsWhereTheyAreSeenAndFoliageFacesOutward) {
  Visual& building = Add("Building", Visual::Shape::Box, {-12, 0, 20}, {8, 16, 12});
  building.detail = Visual::Detail::Building;
  Visual& tree = Add("Tree", Visual::Shape::Box, {6, 0, 15}, {3, 4, 3});
  tree.detail = Visual::Detail::Foliage;
  meshes_.Build(Behind(), 16.0f / 9);  // the camera stands to the building's right, in front of it
  int towardCamera = 0, awayFromCamera = 0, leaves = 0, inward = 0;
  for (const auto& v : meshes_.solids()) {
    const Vector3 p(v.position[0], v.position[1], v.position[2]), n(v.normal[0], v.normal[1], v.normal[2]);
    if (p.x > -8.1f && p.x < -7.8f && n.x > 0.9f) ++towardCamera;  // the wall facing the road, and on it
    if (p.x < -15.9f && n.x < -0.9f) ++awayFromCamera;
    if (p.x > 3) {
      ++leaves;
      const Vector3 centre(6, 2, 15);
      if (Vector3::Dot(n, p - centre) < 0) ++inward;
    }
  }
  // 16 m: four floors; 12 m wide: four windows a floor.
  EXPECT_EQ(towardCamera, 6 + 4 * 4 * 6) << "rows of windows on the wall by the road";
  EXPECT_EQ(awayFromCamera, 6) << "the far wall itself, and no windows on it";
  EXPECT_GT(leaves, 40);
  EXPECT_EQ(inward, 0);
}

// The frame report's count of world visuals is the same under both renderers.
TEST_F(SceneMeshesTest, WhatIsCountedAsDrawnIsWhatTheSoftwareRendererCounts) {
  Visual& road = Add("Road", Visual::Shape::Flat, {0, 0, 100}, {8, 0, 300});
  road.offset = {};
  Add("Ahead", Visual::Shape::Box, {0, 0, 20}, {2, 2, 2});
  Add("Beside", Visual::Shape::Car, {3, 0, 8}, {2, 1.4f, 4});
  Add("Walker", Visual::Shape::Figure, {-3, 0, 12}, {0.7f, 1.8f, 0.45f});
  Add("Behind", Visual::Shape::Box, {0, 0, -60}, {4, 4, 4});
  Add("FarAway", Visual::Shape::Box, {0, 0, 900}, {4, 4, 4});
  Add("OffToTheSide", Visual::Shape::Box, {-200, 0, 20}, {2, 2, 2});
  Visual& blood = Add("Blood", Visual::Shape::Burst, {1, 0, 15}, {0.16f, 0, 1.8f});
  blood.offset = {};
  Engine::Frame(1.0f / 60);

  auto target = SurfaceTarget::Create(320, 180);
  ASSERT_TRUE(target) << target.error();
  auto software = std::make_unique<FrameRenderer>(*target.value());
  // Ahead: the road, the box, the car, the walker and the blood; far away, behind and off to the
  // side are not. Turned round: the road and the box behind. Turned right: the road and the car.
  const struct {
    Quaternion look;
    int drawn;
  } looks[] = {{Quaternion::Euler(15, 0, 0), 5}, {Quaternion::Euler(0, 180, 0), 2}, {Quaternion::Euler(0, 60, 0), 2}};
  for (const auto& [look, drawn] : looks) {
    WorldView::View view = Behind();
    view.rotation = look;
    software->Draw(view);
    meshes_.Build(view, 320.0f / 180);
    EXPECT_EQ(meshes_.drawnCount(), drawn);
    EXPECT_EQ(software->world().drawnCount(), drawn);
  }
  software.reset();
}

}  // namespace
