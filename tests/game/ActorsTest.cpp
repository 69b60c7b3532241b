/*
 * Puts zombies, civilians and projectiles from the game templates through fixed 0.02 s frames and
 * checks what their deaths leave behind: the kill counter, animator triggers, collider and body
 * state, and whether the object is still active. Deaths come from simulated contacts or from
 * calling CallZombieDie with a hand-made Collision. The kill counter is static, so the tests rely
 * on the fixture putting it back to zero. A dead actor is switched off rather than destroyed, and
 * the later checks cover placing that same object again.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "game/CivilianController.h"
#include "game/DestroyThis.h"
#include "game/ZombieController.h"
#include "tests/game/GameFixture.h"

using namespace engine;

namespace {

class ActorsTest : public GameTest {
 protected:
  // The 180 degree yaw turns the zombie's forward towards -z. Speed is set after Instantiate so
  // that it replaces the template's value, and the default of 0 keeps the zombie where it was put.
  ZombieController& Zombie(Vector3 at, float speed = 0) {
    GameObject* g = GameTemplates::Zombie(0).Instantiate(at, Quaternion::Euler(0, 180, 0));
    auto* z = g->GetComponent<ZombieController>();
    z->speed = speed;
    return *z;
  }
  // At 100 units per second the projectile covers 2 units in each 0.02 s step.
  GameObject& Shot(Vector3 at) {
    GameObject* p = GameTemplates::Projectile().Instantiate(at);
    p->GetComponent<Rigidbody>()->SetVelocity({0, 0, 100});
    return *p;
  }
  // An object whose destruction is requested can still be in the scene's list, so it is left out
  // of the count.
  int CountNamed(const std::string& name) const {
    int n = 0;
    for (auto& o : SceneManager::GetActiveScene().objects()) n += o->name() == name && !o->destroyRequested();
    return n;
  }
  static Collision Hit(Vector3 point, Vector3 normal) {
    Collision c;
    c.contacts.push_back({point, normal, 0, nullptr, nullptr});
    return c;
  }
};

TEST_F(ActorsTest, TwoBulletsInOneStepKillAZombieOnceAndItFallsWhereItStands) {
  Manager({1, 1});
  Steps(1);
  ZombieController& z = Zombie({0, 0.05f, 10});
  // Both bullets start 5 units short of the zombie and only 0.2 apart sideways, so they reach it
  // in the same step.
  GameObject& a = Shot({0, 1, 5});
  GameObject& b = Shot({0.2f, 1, 5});
  // Either bullet may be destroyed inside the loop, after which the plain references must not be
  // used.
  Weak<GameObject> wa(a), wb(b);
  for (int i = 0; i < 10 && !z.isDead; ++i) Steps(1);
  ASSERT_TRUE(z.isDead);
  EXPECT_EQ(GameManager::TotalZombiesKilled, 1);
  EXPECT_EQ(CountNamed("Blood"), 1);
  EXPECT_EQ(z.anim->TriggerCount("die"), 1);
  EXPECT_TRUE(Logged("die:=animname", LogLevel::Error));
  EXPECT_FALSE(z.triggerCollider->enabled());
  EXPECT_EQ(static_cast<int>(!wa.Get()) + static_cast<int>(!wb.Get()), 1);  // the killing bullet went
  const Vector3 where = z.transform().position();
  EXPECT_EQ(z.rgdBody->constraints(), RigidbodyConstraints::FreezeAll);
  // The car arriving a moment later changes nothing.
  z.CallZombieDie(Hit(where, {0, 0, -1}), true);
  EXPECT_EQ(GameManager::TotalZombiesKilled, 1);
  EXPECT_EQ(z.anim->TriggerCount("carhit"), 0);
  Engine::RunFor(1.0f, 0.02f);
  EXPECT_EQ(z.transform().position(), where);
  EXPECT_TRUE(z.gameObject().activeSelf());
  // Switching off falls between one and two seconds after death, and isDead is already cleared by
  // then, ready for reuse.
  Engine::RunFor(1.0f, 0.02f);
  EXPECT_FALSE(z.gameObject().activeSelf());
  EXPECT_FALSE(z.isDead);
}

TEST_F(ActorsTest, RammedZombiePlaysCarhitAndIsPushedAlongTheRoad) {
  Manager({1, 1});
  ZombieController& z = Zombie({0, 0.05f, 10});
  Steps(1);
  z.CallZombieDie(Hit({0, 1, 9.6f}, {0, 0, -1}), true);
  EXPECT_EQ(GameManager::TotalZombiesKilled, 1);
  EXPECT_EQ(z.anim->lastTrigger(), "carhit");
  EXPECT_EQ(z.rgdBody->constraints(), RigidbodyConstraints::None);
  EXPECT_FALSE(z.triggerCollider->enabled());
  EXPECT_TRUE(Logged("Apply Force..."));
  // Blood at the contact, its up axis along the normal.
  GameObject* blood = SceneManager::GetActiveScene().Find("Blood");
  ASSERT_NE(blood, nullptr);
  EXPECT_EQ(blood->transform().position(), (Vector3{0, 1, 9.6f}));
  EXPECT_NEAR(blood->transform().up().z, -1.0f, 1e-5f);
  Steps(1);
  // 500 N for one 0.02 s step on its 1 kg body, then it coasts.
  EXPECT_NEAR(z.rgdBody->velocity().z, 10.0f, 0.05f);
  // At about 10 units per second, five steps add roughly 1 unit to the start at z = 10, which
  // clears the 10.5 limit.
  Steps(5);
  EXPECT_GT(z.transform().position().z, 10.5f);
}

TEST_F(ActorsTest, ZombiePlacedAgainAfterDeathWalksAndCanJumpAgain) {
  Manager({1, 1});
  ZombieController& z = Zombie({0, 0.05f, 10}, 2.0f);
  z.Jump();
  // The first jump is still in progress, so this call must not fire the trigger again.
  z.Jump();
  EXPECT_EQ(z.anim->TriggerCount("jump"), 1);
  z.CallZombieDie(Hit({0, 1, 10}, {0, 1, 0}), false);
  Engine::RunFor(2.1f, 0.02f);
  ASSERT_FALSE(z.gameObject().activeSelf());
  // What the pool does when it places the zombie again.
  z.gameObject().SetActive(true);
  z.transform().SetPosition({4, 0.05f, 200});
  z.transform().SetRotation(Quaternion::Euler(0, 180, 0));
  // The message comes last, when the zombie is active and in its final pose.
  z.gameObject().SendMessage("OnReAligned");
  EXPECT_TRUE(z.iswalk);
  EXPECT_FALSE(z.isjump);
  EXPECT_TRUE(z.triggerCollider->enabled());
  EXPECT_EQ(z.rgdBody->constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_EQ(z.anim->lastTrigger(), "walk");
  Engine::RunFor(1.0f, 0.02f);
  EXPECT_NEAR(z.transform().position().z, 198.0f, 0.05f);  // walks towards the car at its speed
  z.Jump();
  EXPECT_EQ(z.anim->TriggerCount("jump"), 2);
  // A standing zombie follows its target only when told to.
  GameObject& target = SceneManager::CreateObject("target");
  target.transform().SetPosition({4, 0.05f, 100});
  z.AssignTarget(&target, "idle");
  Engine::RunFor(0.5f, 0.02f);
  EXPECT_NEAR(z.transform().position().z, 198.0f, 0.05f);
  z.isTarget = true;
  // One 0.1 s frame closes a fifth of the 98 unit gap, 19.6 units, which leaves z at 178.4. The
  // fifth equals speed 2 times 0.1 s.
  Engine::Frame(0.1f);
  EXPECT_NEAR(z.transform().position().z, 198.0f - 98.0f * 0.2f, 0.05f);
}

TEST_F(ActorsTest, CivilianDiesOnlyFromThePlayerAndIsNotCounted) {
  Manager({1, 1});
  GameObject* g = GameTemplates::Civilian().Instantiate({0, 0.05f, 10}, Quaternion::Euler(0, 180, 0));
  auto& civ = *g->GetComponent<CivilianController>();
  civ.speed = 0;
  Steps(1);
  EXPECT_EQ(civ.anim->lastTrigger(), "walk");
  // The two pushers differ in tag, name and lane, so a different outcome comes from the tag. At 20
  // units per second, 30 steps are enough for 12 units, well past the civilian 5 units ahead.
  auto pusher = [](const char* tag, float x) {
    GameObject& p = SceneManager::CreateObject(tag);
    p.SetTag(tag);
    p.transform().SetPosition({x, 1, 5});
    p.AddComponent<BoxCollider>(Vector3{1, 1, 1});
    auto& rb = p.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetVelocity({0, 0, 20});
    return &p;
  };
  pusher("traffic", 0);
  Steps(30);
  EXPECT_FALSE(civ.isDead);
  // The move to x = 4 takes the civilian out of the first pusher's lane.
  civ.transform().SetPosition({4, 0.05f, 10});
  pusher("player", 4);
  for (int i = 0; i < 30 && !civ.isDead; ++i) Steps(1);
  ASSERT_TRUE(civ.isDead);
  EXPECT_EQ(GameManager::TotalZombiesKilled, 0);
  EXPECT_EQ(civ.anim->lastTrigger(), "die");
  EXPECT_EQ(civ.rgdBody->constraints(), RigidbodyConstraints::None);
  EXPECT_FALSE(civ.triggerCollider->enabled());
  Engine::RunFor(2.1f, 0.02f);
  EXPECT_FALSE(g->activeSelf());
  EXPECT_FALSE(civ.isDead);
  g->SetActive(true);
  // Unlike a zombie, which fires "walk" when placed again, a civilian must leave this count
  // unchanged.
  const int triggers = static_cast<int>(civ.anim->triggers().size());
  g->SendMessage("OnReAligned");
  EXPECT_TRUE(civ.iswalk);
  EXPECT_TRUE(civ.triggerCollider->enabled());
  EXPECT_EQ(static_cast<int>(civ.anim->triggers().size()), triggers);  // no trigger on placement
}

TEST_F(ActorsTest, ProjectileThatHitsNothingGoesAfterItsLifetime) {
  Steps(1);
  Weak<GameObject> p(Shot({0, 50, 0}));
  EXPECT_FLOAT_EQ(p->GetComponent<DestroyThis>()->delay, 1.0f);
  // The two runs bracket the 1 s delay: still there at 0.96 s, gone by 1.02 s.
  Engine::RunFor(0.96f, 0.02f);
  EXPECT_TRUE(p.Get());
  Engine::RunFor(0.06f, 0.02f);
  EXPECT_FALSE(p.Get());
}

}  // namespace
