#include "game/ZombieController.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "game/DestroyThis.h"
#include "game/GameManager.h"
#include "game/LaneWalk.h"

using engine::Vector3;

const char* ZombieController::Name(AnimState s) {
  switch (s) {
    case AnimState::idle: return "idle";
    case AnimState::scream: return "scream";
    case AnimState::walk: return "walk";
    case AnimState::die: return "die";
    case AnimState::jump: return "jump";
    case AnimState::carhit: return "carhit";
  }
  // Reached only by a value outside the enumeration.
  return "idle";
}

void ZombieController::Awake() {
  if (iswalk) Trigger(Name(AnimState::walk));
  rgdBody = gameObject().GetComponent<engine::Rigidbody>();
  triggerCollider = gameObject().GetComponent<engine::BoxCollider>();
  // These handlers are found by message name, so the strings must match what the sender uses.
  RegisterMessage("OnReAligned", [this](const std::string&) { OnReAligned(); });
  RegisterMessage("ChangeLines", [this](const std::string&) { ChangeLines(); });
}

void ZombieController::Trigger(const std::string& name) {
  if (engine::Animator* a = anim.Get()) a->SetTrigger(name);
  engine::Log::Error(name + ":=animname");
}

void ZombieController::Update() { LaneWalk::Step(*this, engine::Time::deltaTime()); }

void ZombieController::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("bullet")) CallZombieDie(collision, false);
}

void ZombieController::CallZombieDie(const engine::Collision& collision, bool iscarhit) {
  if (isDead) return;
  ++GameManager::TotalZombiesKilled;
  iswalk = false;
  isDead = true;
  // Blood where the hit landed, its up axis along the contact normal.
  Vector3 point = transform().position();
  Vector3 normal = Vector3::up();
  if (collision.contactCount() > 0) {
    point = collision.GetContact(0).point;
    normal = collision.GetContact(0).normal;
  }
  blood.Instantiate(point, engine::Quaternion::FromToRotation(Vector3::up(), normal));
  engine::Audio::PlayAt(iscarhit ? "car_hit_zombie" : "zombie_death", point, 1.0f, 0.08f);
  if (iscarhit) {
    Trigger(Name(AnimState::carhit));
    LaneWalk::KnockOver(*this);
    if (triggerCollider) triggerCollider->SetEnabled(false);
    engine::Log::Info("Apply Force...");
  } else {
    Trigger(Name(AnimState::die));
    if (triggerCollider) triggerCollider->SetEnabled(false);
    if (collision.gameObject) {
      if (auto* projectile = collision.gameObject->GetComponent<DestroyThis>()) projectile->DestroyObject();
    }
  }
  Invoke("HideZombie", kHideDelay, [this] {
    gameObject().SetActive(false);
    isDead = false;
  });
}

void ZombieController::Jump() {
  // One jump per life: the flag stays set until OnReAligned clears it.
  if (isjump) return;
  isjump = true;
  Trigger(Name(AnimState::jump));
}

void ZombieController::AssignTarget(engine::GameObject* target, const std::string& animname) {
  // With both flags off Update leaves the zombie where it stands; the target is only remembered.
  isTarget = false;
  iswalk = false;
  TargetObject = engine::Weak<engine::GameObject>(target);
  Trigger(animname);
}

void ZombieController::OnReAligned() {
  LaneWalk::StandAgain(*this);
  isjump = false;
  Trigger(Name(AnimState::walk));
}
