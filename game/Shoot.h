#pragma once
// The car's gun: each physics step it looks along its muzzle and fires at the first thing it
// sees when that is a zombie, no faster than its fire rate, while bullets are left.

#include <cstdint>

#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "engine/Weak.h"
#include "engine/physics/Collider.h"

class Shoot : public engine::Component {
 public:
  engine::Prefab Projectile;  // carries a Rigidbody, a volume, the tag "bullet" and a DestroyThis
  engine::Weak<engine::GameObject> spawnposition;
  int ProjectileSpeed = 100;
  float FireRate = 10.0f;
  float lastfired = 0.0f;
  std::int32_t layerMask = -1;
  static int BulletCount;
  engine::Weak<engine::Collider> ignoreCollider;
  engine::Weak<engine::GameObject> RotateGun;
  engine::Weak<engine::ParticleSystem> muzzleFlash;
  engine::Weak<engine::ParticleSystem> cartridgeEjection;
  engine::Weak<engine::AudioSource> gunshot;

  static constexpr float kRange = 50.0f;

  void Start() override;
  void FixedUpdate() override;
  void Fire();
};
