#include "app/scenes/MenuWorld.h"

#include <cmath>
#include <string>

#include "app/scenes/GameScenes.h"
#include "app/scenes/GameVisuals.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Quaternion.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Vector3.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kPitch = 19.0f;
const Vector3 kBehind{0, 6.5f, -13.0f};  // the camera's place from the car at rest

}  // namespace

MenuWorld& MenuWorld::Build(engine::Scene& scene) {
  GameObject& root = scene.CreateObject("MenuWorld");
  auto& world = root.AddComponent<MenuWorld>();
  // Three pieces of the road in the city's looks, the car on its middle lane.
  for (int i = 0; i < 3; ++i) {
    GameObject& segment = scene.CreateObject("MenuWorldRoad_" + std::to_string(i));
    segment.transform().SetParent(&root.transform(), false);
    segment.transform().SetLocalPosition({0, 0, static_cast<float>(i - 1) * GameScenes::kSegmentLength});
    GameVisuals::RoadSurface(segment, GameScenes::kSegmentLength, GameScenes::kRoadWidth, GameScenes::kLaneX, 3);
    GameObject& look = scene.CreateObject("MenuWorldCity_" + std::to_string(i));
    look.transform().SetParent(&segment.transform(), false);
    GameVisuals::ThemeVariant(look, GameVisuals::Theme::City, GameScenes::kSegmentLength, GameScenes::kRoadWidth);
  }
  GameObject& car = scene.CreateObject("MenuWorldCar");
  car.transform().SetParent(&root.transform(), false);
  car.transform().SetLocalPosition({0, 0.65f, 0});
  GameVisuals::PlayerCar(car);
  // A few of the dead walking up the road towards it.
  const Vector3 zombies[] = {{-4, 0.05f, 16}, {1, 0.05f, 22}, {4, 0.05f, 27}, {-2, 0.05f, 34}, {3, 0.05f, 41}};
  int variant = 0;
  for (const Vector3& at : zombies) {
    GameObject& zombie = scene.CreateObject("MenuWorldZombie_" + std::to_string(variant));
    zombie.transform().SetParent(&root.transform(), false);
    zombie.transform().SetLocalPosition(at);
    zombie.transform().SetLocalRotation(engine::Quaternion::Euler(0, 180, 0));
    GameVisuals::Zombie(zombie, variant++ % 2);
  }
  GameObject& camera = scene.CreateObject("MenuWorldCamera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>();
  world.camera_ = &camera;
  world.start_ = engine::Time::timeAsDouble();
  world.Place(kViewYaw);
  return world;
}

float MenuWorld::YawAt(double seconds) {
  constexpr double kTwoPi = 6.283185307179586;
  const double phase = std::fmod(seconds, static_cast<double>(kPeriod)) / kPeriod;
  return kViewYaw + kSwing * static_cast<float>(std::sin(kTwoPi * phase));
}

void MenuWorld::Update() {
  const double seconds = engine::Time::timeAsDouble() - start_;
  const long step = static_cast<long>(std::floor(seconds * kStepsPerSecond));
  if (step == placedStep_) return;
  placedStep_ = step;
  Place(YawAt(static_cast<double>(step) / kStepsPerSecond));
}

void MenuWorld::Place(float yaw) {
  GameObject* camera = camera_.Get();
  if (!camera) return;
  const engine::Quaternion turn = engine::Quaternion::Euler(0, yaw, 0);
  camera->transform().SetPosition(Vector3{0, 0.65f, 0} + turn * kBehind);
  camera->transform().SetRotation(engine::Quaternion::Euler(kPitch, yaw, 0));
}
