#pragma once
// The templates of the game scene: player car with its gun, projectile, blood, zombies,
// civilians, pick-ups, traffic cars; and the layers they live on.

#include "engine/Prefab.h"

class GameTemplates {
 public:
  // Layers (8 is the player's own: the car and the end point's volumes; the gun's ray and the
  // car's forward ray do not see it).
  static constexpr int kDefaultLayer = 0;
  static constexpr int kZombieLayer = 10;
  static constexpr int kCivilianLayer = 11;
  static constexpr int kPickupLayer = 12;
  // Projectiles fly on the player's layer, so the gun's ray does not meet its own shots.
  static constexpr int kProjectileLayer = 8;

  // Which layer pairs touch: the car and its shots skip the road surface (the car keeps its
  // height itself).
  static void SetUpLayers();

  static engine::Prefab PlayerCar();
  static engine::Prefab Projectile();
  static engine::Prefab Blood();
  // variant 0 or 1: two looks of the same walker.
  static engine::Prefab Zombie(int variant);
  static engine::Prefab Civilian();
  static engine::Prefab BulletPickup();
  static engine::Prefab TrafficCarTemplate();
};
