#include "app/scenes/GameTemplates.h"

#include "app/scenes/CrashSparks.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/GameVisuals.h"
#include "app/scenes/RoadDust.h"

#include <string>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/CivilianController.h"
#include "game/CollectableController.h"
#include "game/DestroyThis.h"
#include "game/Shoot.h"
#include "game/ZombieController.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingLayers.h"
#include "platform/driving/TrafficCar.h"

using engine::BoxCollider;
using engine::GameObject;
using engine::Prefab;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vector3;
using engine::Weak;

// The player car has no gravity and a frozen height, so it keeps its level without resting on
// anything in the default layer.
void GameTemplates::SetUpLayers() { engine::Physics::IgnoreLayerCollision(DrivingLayers::Player, kDefaultLayer); }

Prefab GameTemplates::Projectile() {
  return Prefab("Projectile", [](GameObject& root) {
    // Ammunition pickups carry this same tag; the layer is what tells a shot from a pickup.
    root.SetTag("bullet");
    root.SetLayer(kProjectileLayer);
    // Long enough that a 2-unit step at full speed cannot skip a zombie.
    root.AddComponent<BoxCollider>(Vector3{0.2f, 0.2f, 2.5f});
    auto& body = root.AddComponent<Rigidbody>();
    // Without gravity the shot does not drop on its way.
    body.SetUseGravity(false);
    body.SetMass(0.05f);
    root.AddComponent<DestroyThis>();
    GameVisuals::Projectile(root);
  });
}

Prefab GameTemplates::Blood() {
  return Prefab("Blood", [](GameObject& root) {
    auto& fx = root.AddComponent<engine::ParticleSystem>();
    fx.duration = 1.5f;
    fx.Play();
    // The delay is twice the effect's 1.5 seconds, so the object is not removed while the effect
    // is still playing.
    root.AddComponent<DestroyThis>().delay = 3.0f;
    GameVisuals::Blood(root);
  });
}

Prefab GameTemplates::PlayerCar() {
  return Prefab("PlayerCar", [](GameObject& root) {
    root.SetTag(DrivingLayers::PlayerTag);
    root.SetLayer(DrivingLayers::Player);
    auto& box = root.AddComponent<BoxCollider>(Vector3{2.0f, 1.2f, 4.0f});
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(1500.0f);
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    root.AddComponent<CarController>();
    GameObject& gun = Prefab::CreateChild(root, "Gun");
    gun.SetLayer(DrivingLayers::Player);
    gun.transform().SetLocalPosition({0, 0.4f, 1.0f});
    GameObject& muzzle = Prefab::CreateChild(gun, "Muzzle");
    muzzle.transform().SetLocalPosition({0, 0, 1.6f});
    GameObject& flash = Prefab::CreateChild(muzzle, "MuzzleFlash");
    auto& flashFx = flash.AddComponent<engine::ParticleSystem>();
    flashFx.duration = 0.05f;
    GameObject& shells = Prefab::CreateChild(gun, "CartridgeEjection");
    auto& shellFx = shells.AddComponent<engine::ParticleSystem>();
    shellFx.duration = 0.3f;
    auto& sound = gun.AddComponent<engine::AudioSource>();
    sound.SetClip("gunshot");
    sound.minDistance = 12;
    auto& shoot = gun.AddComponent<Shoot>();
    shoot.Projectile = Projectile();
    shoot.spawnposition = Weak<GameObject>(muzzle);
    shoot.ignoreCollider = Weak<engine::Collider>(&box);
    shoot.RotateGun = Weak<GameObject>(gun);
    shoot.muzzleFlash = Weak<engine::ParticleSystem>(flashFx);
    shoot.cartridgeEjection = Weak<engine::ParticleSystem>(shellFx);
    shoot.gunshot = Weak<engine::AudioSource>(sound);
    GameVisuals::PlayerCar(root);
    GameVisuals::MuzzleFlash(flash);
    GameVisuals::CartridgeEjection(shells);
    GameObject& sparks = Prefab::CreateChild(root, "CrashSparks");
    auto& sparksFx = sparks.AddComponent<engine::ParticleSystem>();
    sparksFx.duration = 0.45f;
    GameVisuals::CrashSparks(sparks);
    root.AddComponent<CrashSparks>().sparks = Weak<engine::ParticleSystem>(sparksFx);
    GameObject& dust = Prefab::CreateChild(root, "RoadDust");
    auto& dustFx = dust.AddComponent<engine::ParticleSystem>();
    dustFx.duration = 0.5f;
    GameVisuals::RoadDust(dust);
    auto& roadDust = root.AddComponent<RoadDust>();
    roadDust.dust = Weak<engine::ParticleSystem>(dustFx);
    roadDust.roadHalfWidth = GameScenes::kRoadWidth / 2;
  });
}

namespace {

// A walker's body: a frozen solid box standing just clear of the road, an animator on its
// model child.
template <class Controller>
Controller& Walker(GameObject& root, const char* tag, int layer, float speed) {
  root.SetTag(tag);
  root.SetLayer(layer);
  // Raising the centre by half the height puts the feet at the root's y = 0, so a walker placed on
  // a lane marker stands 0.05 above the road.
  auto& box = root.AddComponent<BoxCollider>(Vector3{0.8f, 1.8f, 0.8f}, Vector3{0, 0.9f, 0});
  auto& body = root.AddComponent<Rigidbody>();
  body.SetMass(1.0f);
  // With everything frozen, contacts cannot push or topple a walker; its movement is left to the
  // controller, which gets the speed.
  body.SetConstraints(RigidbodyConstraints::FreezeAll);
  GameObject& model = Prefab::CreateChild(root, "Model");
  auto& animator = model.AddComponent<engine::Animator>();
  auto& controller = root.AddComponent<Controller>();
  // The zombie and civilian templates reach the model child through this reference to attach their
  // visuals, so it must be set before Walker returns.
  controller.anim = Weak<engine::Animator>(animator);
  controller.speed = speed;
  controller.AllCollider.emplace_back(&box);
  return controller;
}

}  // namespace

Prefab GameTemplates::Zombie(int variant) {
  // Variant 0 is the slow zombie at speed 1.0; any other value gives the runner at 1.6, though the
  // number itself still goes to the visuals. It is captured by value because the builder outlives
  // this call.
  return Prefab(variant == 0 ? "Zombie" : "ZombieRunner", [variant](GameObject& root) {
    auto& zombie = Walker<ZombieController>(root, "zombie", kZombieLayer, variant == 0 ? 1.0f : 1.6f);
    zombie.blood = Blood();
    GameVisuals::Zombie(zombie.anim->gameObject(), variant);
  });
}

Prefab GameTemplates::Civilian() {
  return Prefab("Civilian", [](GameObject& root) {
    auto& civilian = Walker<CivilianController>(root, "civilian", kCivilianLayer, 1.2f);
    GameVisuals::Civilian(civilian.anim->gameObject());
  });
}

Prefab GameTemplates::BulletPickup() {
  return Prefab("BulletPickup", [](GameObject& root) {
    root.SetTag("bullet");
    root.SetLayer(kPickupLayer);
    auto& volume = root.AddComponent<BoxCollider>(Vector3{2.0f, 1.5f, 2.0f}, Vector3{0, 0.75f, 0}, true);
    auto& body = root.AddComponent<Rigidbody>();
    body.SetConstraints(RigidbodyConstraints::FreezeAll);
    GameObject& model = Prefab::CreateChild(root, "Model");
    // The effect is a sibling of the model, not its child, so hiding the model through hideObject
    // does not hide the effect too.
    GameObject& effect = Prefab::CreateChild(root, "HitEffect");
    auto& fx = effect.AddComponent<engine::ParticleSystem>();
    auto& pickup = root.AddComponent<CollectableController>();
    pickup._collider = Weak<engine::Collider>(&volume);
    pickup.rgdBody = Weak<Rigidbody>(body);
    pickup.hitEffect = Weak<engine::ParticleSystem>(fx);
    pickup.hideObject = Weak<GameObject>(model);
    GameVisuals::Pickup(model);
    GameVisuals::PickupEffect(effect);
  });
}

Prefab GameTemplates::TrafficCarTemplate() {
  return Prefab("TrafficCar", [](GameObject& root) {
    root.SetTag(DrivingLayers::TrafficTag);
    root.SetLayer(DrivingLayers::Traffic);
    // The root is at the bottom of this box, unlike the player car's, whose root is at the centre;
    // the two need different spawn heights.
    root.AddComponent<BoxCollider>(Vector3{2.0f, 1.5f, 4.0f}, Vector3{0, 0.75f, 0});
    // A kinematic body is not moved by forces or impacts, so the car's motion has to be set by
    // code.
    root.AddComponent<Rigidbody>().SetKinematic(true);
    root.AddComponent<TrafficCar>();
    GameVisuals::TrafficCar(root);
  });
}
