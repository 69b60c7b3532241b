// A shaken camera stands off its place by less and less over the shake's game time and is back
// when it ends; a weaker shake while a stronger one lasts is lost in it, a stronger one takes
// over.

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class CameraShakeTest : public EngineTest {
 protected:
  // The largest stand-off over the next `seconds` of game time, in steps of 0.01 s.
  static float Largest(Camera& camera, float seconds) {
    float most = 0;
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) {
      Engine::Frame(0.01f);
      most = std::max(most, camera.ShakeOffset().magnitude());
    }
    return most;
  }
};

TEST_F(CameraShakeTest, TheShakeDiesAwayOverItsTimeAndAStrongerOneTakesOver) {
  GameObject& g = SceneManager::CreateObject("Camera");
  Camera& camera = g.AddComponent<Camera>();
  Engine::Frame(0.01f);
  EXPECT_EQ(camera.ShakeOffset(), Vector3::zero());

  camera.Shake(0.4f, 0.3f);
  const float first = Largest(camera, 0.1f);
  EXPECT_GT(first, 0.1f);
  EXPECT_LE(first, 0.3f);
  const float later = Largest(camera, 0.2f);
  EXPECT_LT(later, first) << "it dies away";
  EXPECT_EQ(Largest(camera, 0.15f) > 0, true) << "still shaking just before its end";
  Engine::Frame(0.06f);
  EXPECT_EQ(camera.ShakeOffset(), Vector3::zero()) << "over after its time";

  struct Case {
    const char* name;
    float second;  // metres of a shake that comes 0.05 s into one of 0.3 m over 0.4 s
    float atLeast, atMost;
  };
  const Case cases[] = {
      {"a weaker shake is lost in the stronger", 0.05f, 0.1f, 0.3f},
      {"a stronger shake takes over", 0.8f, 0.4f, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Frame(1.0f);
    camera.Shake(0.4f, 0.3f);
    Engine::Frame(0.05f);
    camera.Shake(0.4f, c.second);
    const float most = Largest(camera, 0.1f);
    EXPECT_GE(most, c.atLeast);
    EXPECT_LE(most, c.atMost);
  }
}

}  // namespace
