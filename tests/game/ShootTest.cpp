/*
 * Checks when the gun fires, what a shot sets off and how the shared bullet count changes. The
 * fixture builds a car collider and a gun with its muzzle, effects and sound, then steps the
 * engine until the gun has started. Tests then stand zombies at measured distances from the
 * muzzle, run steps and read Shoot::BulletCount, which is static and so outlives each gun.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "game/CivilianController.h"
#include "game/ZombieController.h"
#include "tests/game/GameFixture.h"

using namespace engine;

namespace {

class ShootTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    GameObject& car = SceneManager::CreateObject("Car");
    car.SetLayer(DrivingLayers::Player);
    carBox = &car.AddComponent<BoxCollider>(Vector3{2, 2, 4});
    auto* c = carBox;
    Prefab rig("Gun", [c](GameObject& g) {
      GameObject& muzzle = Prefab::CreateChild(g, "Muzzle");
      muzzle.transform().SetLocalPosition({0, 0, 2.5f});
      auto& flash = Prefab::CreateChild(muzzle, "Flash").AddComponent<ParticleSystem>();
      auto& shells = Prefab::CreateChild(g, "Shells").AddComponent<ParticleSystem>();
      auto& sound = g.AddComponent<AudioSource>();
      // Longer than the gap between two shots, so that the rate test finds the sound still playing
      // at the second one.
      sound.clipLength = 0.5f;
      auto& shoot = g.AddComponent<Shoot>();
      shoot.Projectile = GameTemplates::Projectile();
      shoot.spawnposition = Weak<GameObject>(muzzle);
      shoot.ignoreCollider = Weak<Collider>(c);
      shoot.muzzleFlash = Weak<ParticleSystem>(flash);
      shoot.cartridgeEjection = Weak<ParticleSystem>(shells);
      shoot.gunshot = Weak<AudioSource>(sound);
    });
    gun = rig.Instantiate({0, 1, 0})->GetComponent<Shoot>();
    // A value other than 100, set before the gun's first step, so that the reset at its start can
    // be seen.
    Shoot::BulletCount = 555;
    Steps(10);  // past the first 0.1 s, and the gun has started
  }
  // A standing zombie whose near face is at the given distance from the muzzle.
  ZombieController& ZombieAt(float distance, float x = 0) {
    // The muzzle is at z 2.5 and the zombie's near face 0.4 in front of its root, so a distance of
    // 49 puts the root at z 51.9.
    GameObject* g =
        GameTemplates::Zombie(0).Instantiate({x, 0.05f, 2.5f + distance + 0.4f}, Quaternion::Euler(0, 180, 0));
    auto* z = g->GetComponent<ZombieController>();
    // Standing still keeps the distance as asked while the steps run.
    z->speed = 0;
    return *z;
  }
  Shoot* gun = nullptr;
  BoxCollider* carBox = nullptr;
};

TEST_F(ShootTest, StartingGunResetsTheSupplyAndSeesAllButLayer8) {
  EXPECT_EQ(Shoot::BulletCount, 100);
  // -257 is ~(1 << 8): all bits set but bit 8.
  EXPECT_EQ(gun->layerMask, -257);
}

TEST_F(ShootTest, FiresAtAZombie49UnitsAheadButNot51) {
  ZombieController& far = ZombieAt(51);
  // Twenty steps are well past the rate limit, so the distance alone explains why no shot falls.
  Steps(20);
  EXPECT_EQ(Shoot::BulletCount, 100);
  far.gameObject().SetActive(false);
  ZombieController& near = ZombieAt(49);
  Steps(1);
  EXPECT_EQ(Shoot::BulletCount, 99);
  GameObject* shot = SceneManager::GetActiveScene().Find("Projectile");
  ASSERT_NE(shot, nullptr);
  EXPECT_NEAR(shot->GetComponent<Rigidbody>()->velocity().z, 100.0f, 1e-3f);
  EXPECT_TRUE(Physics::GetIgnoreCollision(*shot->GetComponent<Collider>(), *carBox));
  EXPECT_EQ(gun->muzzleFlash->playCount(), 1);
  EXPECT_EQ(gun->cartridgeEjection->playCount(), 1);
  EXPECT_EQ(gun->gunshot->playCount(), 1);
  // At 100 units a second the shot needs about 0.49 s for 49 units, some 25 steps; 60 leave room
  // to spare.
  for (int i = 0; i < 60 && !near.isDead; ++i) Steps(1);
  EXPECT_TRUE(near.isDead);
  EXPECT_EQ(GameManager::TotalZombiesKilled, 1);
}

TEST_F(ShootTest, AnythingInFrontOfTheZombieBlocksTheShot) {
  ZombieAt(30);
  // Stands 17.5 from the muzzle, in line with the zombie and nearer than its face at 30.
  GameObject* civilian = GameTemplates::Civilian().Instantiate({0, 0.05f, 20}, Quaternion::Euler(0, 180, 0));
  civilian->GetComponent<CivilianController>()->speed = 0;
  Steps(20);
  EXPECT_EQ(Shoot::BulletCount, 100);
  civilian->SetActive(false);
  Steps(1);
  EXPECT_EQ(Shoot::BulletCount, 99);
}

TEST_F(ShootTest, TheLastBulletIsFiredOnceAndTheCountStaysAtZero) {
  Shoot::BulletCount = 1;
  ZombieAt(45);
  ZombieAt(47);
  ZombieAt(48);
  // Long enough for several more shots at the usual rate and for the one bullet to land, so a
  // count below zero or a second kill would show.
  Engine::RunFor(2.0f, 0.02f);
  EXPECT_EQ(Shoot::BulletCount, 0);
  EXPECT_EQ(GameManager::TotalZombiesKilled, 1);
}

TEST_F(ShootTest, RateLimitHoldsBackShotsWithinATenthOfASecond) {
  ZombieAt(49);
  std::vector<int> shotAtStep;
  for (int step = 0; step < 8; ++step) {
    const int before = Shoot::BulletCount;
    Steps(1);
    if (Shoot::BulletCount != before) shotAtStep.push_back(step);
  }
  // The first step fires; steps 0.02 to 0.1 s later (0.06 s among them) do not; 0.12 s later it fires again.
  ASSERT_GE(shotAtStep.size(), 2u);
  EXPECT_EQ(shotAtStep[0], 0);
  // Step 5 comes 0.1 s after the first shot, right at the limit, where rounding in the summed time
  // can decide either way; so 5 and 6 both pass.
  EXPECT_GE(shotAtStep[1], 5);
  EXPECT_LE(shotAtStep[1], 6);
  // The sound was still playing: no second sound; the effects play every shot.
  EXPECT_EQ(gun->gunshot->playCount(), 1);
  EXPECT_EQ(gun->muzzleFlash->playCount(), static_cast<int>(shotAtStep.size()));
}

TEST_F(ShootTest, NoShotsWhilePaused) {
  ZombieAt(30);
  Time::SetTimeScale(0);
  // Frames go by with a zombie in range, so the stopped clock is what prevents the shot.
  Engine::RunFrames(30, 0.02f);
  EXPECT_EQ(Shoot::BulletCount, 100);
  Time::SetTimeScale(1);
  Steps(1);
  EXPECT_EQ(Shoot::BulletCount, 99);
}

TEST_F(ShootTest, EveryLevelStartsWithAHundred) {
  // Counts below and above 100 show that the supply is set, not topped up or merely capped. No
  // zombie is present, so no shot alters the result.
  for (int left : {0, 7, 530}) {
    Shoot::BulletCount = left;
    Prefab("Gun2", [](GameObject& g) { g.AddComponent<Shoot>(); }).Instantiate();
    Steps(1);
    EXPECT_EQ(Shoot::BulletCount, 100);
  }
}

}  // namespace
