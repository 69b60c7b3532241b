// Sparks fly where the player's car strikes traffic, at the contact point, once at a time, and
// the view jolts; not for what is not traffic.

#include <gtest/gtest.h>

#include "app/scenes/CrashSparks.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneManager.h"
#include "engine/physics/Collision.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/DrivingLayers.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class CrashSparksTest : public EngineTest {};

TEST_F(CrashSparksTest, ContactWithTrafficPlaysTheSparksAtTheContactPointOnceAtATimeAndShakesTheView) {
  GameObject& car = SceneManager::CreateObject("PlayerCar");
  auto& controller = car.AddComponent<CarController>();
  GameObject& fxObject = SceneManager::CreateObject("CrashSparks");
  auto& fx = fxObject.AddComponent<ParticleSystem>();
  fx.duration = 0.45f;
  car.AddComponent<CrashSparks>().sparks = Weak<ParticleSystem>(fx);
  GameObject& traffic = SceneManager::CreateObject("Traffic");
  traffic.SetLayer(DrivingLayers::Traffic);
  GameObject& zombie = SceneManager::CreateObject("Zombie");
  GameObject& view = SceneManager::CreateObject("Main Camera");
  view.SetTag("MainCamera");
  Camera& camera = view.AddComponent<Camera>();
  Engine::Frame(0.02f);

  struct Case {
    const char* name;
    GameObject* other;
    Vector3 at;
    bool plays;
  };
  const Case cases[] = {
      {"a walker is not traffic", &zombie, {1, 0.5f, 3}, false},
      {"traffic", &traffic, {1, 0.6f, 2}, true},
      {"while the sparks fly, a second contact does not start them again", &traffic, {-1, 0.6f, 2}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collision hit;
    hit.gameObject = c.other;
    hit.contacts.push_back({c.at, {0, 0, -1}});
    DrivingHooks::CarContact().Invoke(hit, controller);
    EXPECT_EQ(fx.isPlaying(), c.plays);
    Engine::Frame(0.01f);
    EXPECT_EQ(camera.ShakeOffset().magnitude() > 0, c.plays) << "the view jolts with the strike";
    if (c.plays) {
      EXPECT_EQ(fxObject.transform().position(), Vector3(1, 0.6f, 2));
    }
  }
  // Over: the next strike plays them again, where it happens.
  for (int i = 0; i < 40; ++i) Engine::Frame(0.02f);
  EXPECT_FALSE(fx.isPlaying());
  Collision hit;
  hit.gameObject = &traffic;
  hit.contacts.push_back({{-1, 0.6f, 5}, {0, 0, -1}});
  DrivingHooks::CarContact().Invoke(hit, controller);
  EXPECT_TRUE(fx.isPlaying());
  EXPECT_EQ(fxObject.transform().position(), Vector3(-1, 0.6f, 5));
}

}  // namespace
