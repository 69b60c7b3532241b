// Dust flies behind the car while a wheel runs off the road's edge and the car moves; none on
// the road, none standing still.

#include <gtest/gtest.h>

#include "app/scenes/RoadDust.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneManager.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class RoadDustTest : public EngineTest {};

TEST_F(RoadDustTest, DustFliesBehindTheCarWhileAWheelIsOffTheRoadAndItMoves) {
  struct Case {
    const char* name;
    float x;     // where the car runs across the road (half width 7, car half width 1)
    float step;  // metres ahead each frame
    bool dust;
  };
  const Case cases[] = {
      {"in the middle lane", 0, 0.3f, false},
      {"in the outer lane, clear of the edge", 5.9f, 0.3f, false},
      {"a wheel over the right edge", 6.3f, 0.3f, true},
      {"over the left edge", -6.5f, 0.3f, true},
      {"off the road but standing still", 6.5f, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    GameObject& car = SceneManager::CreateObject("PlayerCar");
    GameObject& cloud = SceneManager::CreateObject("RoadDust");
    auto& fx = cloud.AddComponent<ParticleSystem>();
    fx.duration = 0.5f;
    auto& dust = car.AddComponent<RoadDust>();
    dust.dust = Weak<ParticleSystem>(fx);
    dust.roadHalfWidth = 7;
    for (int frame = 0; frame < 5; ++frame) {
      car.transform().SetPosition({c.x, 0.65f, c.step * static_cast<float>(frame)});
      Engine::Frame(0.02f);
    }
    EXPECT_EQ(fx.isPlaying(), c.dust);
    if (c.dust) {
      // Thrown up at the first frame it moved off the road, behind its rear.
      EXPECT_NEAR(cloud.transform().position().z, c.step - 2, 1e-4f) << "behind the car";
      EXPECT_NEAR(cloud.transform().position().x, c.x, 1e-4f);
    }
  }
}

}  // namespace
