/*
 * Fires projectiles automatically: each physics step casts a ray from the muzzle, and a zombie hit
 * while bullets remain leads to Fire, which applies the rate limit. BulletCount is static, so all
 * guns share it, and Start refills it.
 */
#include "game/Shoot.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

int Shoot::BulletCount = 100;

void Shoot::Start() {
  BulletCount = 100;
  // Every layer except 8: the inverted bit leaves the ray blind to objects on that layer.
  layerMask = ~(1 << 8);
}

void Shoot::FixedUpdate() {
  engine::GameObject* muzzle = spawnposition.Get();
  if (!muzzle) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(muzzle->transform().position(), muzzle->transform().forward(), hit, kRange,
                                layerMask)) {
    return;
  }
  // Only the hit the ray reports counts, so something else in front of a zombie holds fire. The
  // bullet check is here; Fire itself does not test the count.
  if (hit.collider->gameObject().CompareTag("zombie") && BulletCount >= 1) Fire();
  engine::Log::Debug("Did Hit");
}

void Shoot::Fire() {
  // Game time as the physics step sees it: fixed steps advance it step by step.
  const float t = engine::Time::fixedTime();
  // At a FireRate of 10 the gap must exceed 0.1 s: after a shot at 2.00, a call at 2.08 returns
  // and one at 2.12 fires.
  if (!(t - lastfired > 1.0f / FireRate)) return;
  lastfired = t;
  if (auto* sound = gunshot.Get(); sound && !sound->isPlaying()) sound->Play();
  engine::GameObject* muzzle = spawnposition.Get();
  const engine::Vector3 at = muzzle ? muzzle->transform().position() : transform().position();
  engine::GameObject* copy = Projectile.Instantiate(at, transform().rotation());
  if (copy) {
    if (auto* body = copy->GetComponent<engine::Rigidbody>()) {
      body->SetVelocity(transform().forward() * static_cast<float>(ProjectileSpeed));
    }
  }
  // The bullet is spent even when no copy could be made.
  BulletCount = BulletCount - 1;
  if (copy) {
    engine::Collider* own = copy->GetComponent<engine::Collider>();
    engine::Collider* car = ignoreCollider.Get();
    if (own && car) engine::Physics::IgnoreCollision(*own, *car);
  }
  if (auto* fx = muzzleFlash.Get()) fx->Play();
  if (auto* fx = cartridgeEjection.Get()) fx->Play();
}
