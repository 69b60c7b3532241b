#include "app/scenes/GameScenes.h"

#include "app/runtime/AutoPilot.h"
#include "app/runtime/KeyboardDriving.h"
#include "app/scenes/GameTemplates.h"
#include "app/scenes/GameVisuals.h"
#include "app/scenes/HouseAdContent.h"
#include "app/scenes/HudView.h"
#include "app/scenes/LevelPages.h"
#include "app/scenes/MenuOptionPages.h"
#include "app/scenes/MenuPage.h"
#include "app/scenes/MenuWorld.h"
#include "app/scenes/TouchPads.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Layout.h"
#include "game/BulletsPooling.h"
#include "game/CivilianPooling.h"
#include "game/EnableTheme.h"
#include "game/EnableZombies.h"
#include "game/GameManager.h"
#include "game/ZombiePooling.h"
#include "game/ZombieSpawnController.h"
#include "platform/driving/ChaseCamera.h"
#include "platform/driving/DrivingLayers.h"
#include "platform/driving/GameplayHandler.h"
#include "platform/driving/MenuHandler.h"
#include "platform/driving/RoadPool.h"
#include "platform/driving/TouchControls.h"
#include "platform/driving/TrafficPool.h"

using engine::BoxCollider;
using engine::ChildObject;
using engine::GameObject;
using engine::Scene;
using engine::Vector3;
using engine::Weak;

namespace {

// Both builders call this, so an autoplay run has a pilot in the menu as well as in the game. With
// no mode set nothing is created; a mode other than Crash or Steer leaves both flags false.
void AddPilot(Scene& scene, const GameSceneOptions& options) {
  if (!options.pilot) return;
  auto& pilot = scene.CreateObject("AutoPilot").AddComponent<AutoPilot>();
  pilot.crash = *options.pilot == PilotMode::Crash;
  pilot.steerOnly = *options.pilot == PilotMode::Steer;
  pilot.levels = options.pilotLevels;
}

constexpr float kRoadWidth = GameScenes::kRoadWidth;

// One road segment: the road surface, three theme variants and the end-of-level set piece.
GameObject& Segment(Scene& scene, int i) {
  GameObject& seg = scene.CreateObject("Road_" + std::to_string(i));
  // Segment 0 starts one length behind the origin, at z = -60, and segment 1 at z = 0, where the
  // car spawns, so there is already road behind the car. Eight segments cover z from -60 to 420.
  seg.transform().SetPosition({0, 0, (i - 1) * GameScenes::kSegmentLength});
  // A segment's origin is its near edge, so the box is shifted forward by half its length.
  // Lowering it by half its height puts the top face at y = 0.
  seg.AddComponent<BoxCollider>(Vector3{kRoadWidth, 1, GameScenes::kSegmentLength},
                                Vector3{0, -0.5f, GameScenes::kSegmentLength / 2});
  auto& theme = seg.AddComponent<EnableTheme>();
  GameVisuals::RoadSurface(seg, GameScenes::kSegmentLength, kRoadWidth, GameScenes::kLaneX, 3);
  // The counter is cast to GameVisuals::Theme, so the names must stay in the order of that enum's
  // values. EnableTheme receives the variants in the same order, each switched off.
  int look = 0;
  for (const char* name : {"Theme_City", "Theme_Desert", "Theme_Forest"}) {
    GameObject& variant = ChildObject(seg, name);
    GameVisuals::ThemeVariant(variant, static_cast<GameVisuals::Theme>(look++), GameScenes::kSegmentLength, kRoadWidth);
    variant.SetActive(false);
    theme.theme.emplace_back(variant);
  }
  GameObject& end = ChildObject(seg, "EndPoint");
  GameVisuals::EndPoint(end, kRoadWidth);
  theme.EndPoint = Weak<GameObject>(end);

  GameObject& group = ChildObject(end, "ZombieGroup");
  auto& spawner = group.AddComponent<ZombieSpawnController>();
  spawner.allZombies = {GameTemplates::Zombie(0), GameTemplates::Zombie(1)};
  // Positions are relative to the group: one per lane plus a second in the middle, 4 units apart
  // along the road from 28 to 40. The half turn around Y makes each point face back towards the
  // arriving car.
  const Vector3 points[] = {{-4, 0.05f, 28}, {0, 0.05f, 32}, {4, 0.05f, 36}, {0, 0.05f, 40}};
  for (std::size_t k = 0; k < std::size(points); ++k) {
    GameObject& p = ChildObject(group, "SpawnPoint_" + std::to_string(k), points[k]);
    p.transform().SetLocalRotation(engine::Quaternion::Euler(0, 180, 0));
    spawner.spawnPoints.emplace_back(p);
  }
  // The group stays off until something activates it; the EnableZombies component below is given
  // the reference to it.
  group.SetActive(false);

  // The box is as wide as the road and covers z from 9 to 11, so the car meets it well before the
  // first spawn point at 28. It must not sit on the default layer, because SetUpLayers turns off
  // contact between that layer and Player.
  GameObject& disable = ChildObject(end, "Disablecars", {0, 1, 10});
  disable.SetLayer(DrivingLayers::Player);
  disable.AddComponent<BoxCollider>(Vector3{14, 4, 2}, Vector3::zero(), true);
  disable.AddComponent<EnableZombies>().zombiecontroller = Weak<GameObject>(group);
  // This box lies past the last spawn point, at 50 against 40, and carries no behaviour of its
  // own.
  GameObject& brake = ChildObject(end, "Break", {0, 1, 50});
  brake.SetLayer(DrivingLayers::Player);
  brake.AddComponent<BoxCollider>(Vector3{14, 4, 2}, Vector3::zero(), true);
  return seg;
}

}  // namespace

void GameScenes::BuildMenu(Scene& scene, const GameSceneOptions& options) {
  scene.CreateObject("MenuHandler").AddComponent<MenuHandler>();
  MenuWorld::Build(scene);
  scene.CreateObject("MenuPage").AddComponent<MenuPage>();
  MenuOptionPages::Build(scene);
  HouseAdContent::BuildMenuPromotions(scene, options.miniGames);
  AddPilot(scene, options);
}

void GameScenes::BuildGamePlay(Scene& scene, const GameSceneOptions& options) {
  GameTemplates::SetUpLayers();

  GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<engine::Camera>();
  auto& chase = cameraObject.AddComponent<ChaseCamera>();
  chase.sideRoom = TouchPads::kSideRoom;
  cameraObject.transform().SetPosition(chase.offset);
  cameraObject.transform().SetRotation(engine::Quaternion::Euler(chase.pitch, 0, 0));

  auto& handler = scene.CreateObject("GameplayHandler").AddComponent<GameplayHandler>();
  handler.playerCarTemplate = GameTemplates::PlayerCar();
  handler.spawnPosition = {0, 0.65f, 0};
  handler.chaseCamera = Weak<ChaseCamera>(chase);

  auto& manager = scene.CreateObject("GameManager").AddComponent<GameManager>();
  manager.TargetDistance = options.targets;
  manager.Playercamera = Weak<ChaseCamera>(chase);

  auto& road = scene.CreateObject("RoadPool").AddComponent<RoadPool>();
  road.segmentLength = kSegmentLength;
  for (int i = 0; i < options.roadSegments; ++i) road.segments.emplace_back(Segment(scene, i));

  if (options.traffic) {
    auto& traffic = scene.CreateObject("TrafficPool").AddComponent<TrafficPool>();
    traffic.carTemplate = GameTemplates::TrafficCarTemplate();
    traffic.count = options.trafficCars;
    traffic.laneX.assign(std::begin(kLaneX), std::end(kLaneX));
  }

  GameObject& lanes = scene.CreateObject("Lanes");
  std::vector<Weak<GameObject>> markers;
  for (int i = 0; i < 3; ++i)
    markers.emplace_back(ChildObject(lanes, "Lane_" + std::to_string(i), {kLaneX[i], 0.05f, 0}));

  auto& zombies = scene.CreateObject("ZombiePooling").AddComponent<ZombiePooling>();
  zombies.lines = markers;
  zombies.zombies = {{GameTemplates::Zombie(0), options.zombiesPerTemplate},
                     {GameTemplates::Zombie(1), options.zombiesPerTemplate}};
  auto& civilians = scene.CreateObject("CivilianPooling").AddComponent<CivilianPooling>();
  civilians.lines = markers;
  civilians.civilians = {{GameTemplates::Civilian(), options.civilians}};
  auto& pickups = scene.CreateObject("BulletsPooling").AddComponent<BulletsPooling>();
  pickups.lines = markers;
  pickups.Allcollectables = {{GameTemplates::BulletPickup(), options.pickups}};

  auto& touch = scene.CreateObject("TouchControls").AddComponent<TouchControls>();
  auto& keys = scene.CreateObject("KeyboardDriving").AddComponent<KeyboardDriving>();
  keys.touch = Weak<TouchControls>(touch);
  keys.pads = Weak<TouchPads>(scene.CreateObject("TouchPads").AddComponent<TouchPads>());
  scene.CreateObject("HUD").AddComponent<HudView>();
  LevelPages::Build(scene, manager);
  AddPilot(scene, options);
}
