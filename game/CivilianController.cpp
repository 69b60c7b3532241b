#include "game/CivilianController.h"

#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "game/LaneWalk.h"

const char* CivilianController::Name(AnimState s) {
  switch (s) {
    case AnimState::walk: return "walk";
    case AnimState::die: return "die";
    case AnimState::run: return "run";
    case AnimState::backrun: return "backrun";
  }
  return "walk";
}

void CivilianController::Awake() {
  rgdBody = gameObject().GetComponent<engine::Rigidbody>();
  triggerCollider = gameObject().GetComponent<engine::BoxCollider>();
  RegisterMessage("OnReAligned", [this](const std::string&) { OnReAligned(); });
  RegisterMessage("ChangeLines", [this](const std::string&) { ChangeLines(); });
}

void CivilianController::Start() {
  if (iswalk) Trigger(Name(AnimState::walk));
}

void CivilianController::Trigger(const std::string& name) {
  if (engine::Animator* a = anim.Get()) a->SetTrigger(name);
}

void CivilianController::Update() { LaneWalk::Step(*this, engine::Time::deltaTime()); }

void CivilianController::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("player")) CallZombieDie(collision, false);
}

void CivilianController::CallZombieDie(const engine::Collision&, bool) {
  if (isDead) return;
  iswalk = false;
  isDead = true;
  engine::Audio::PlayAt("civilian_hit", transform().position(), 1.0f, 0.05f);
  Trigger(Name(AnimState::die));
  LaneWalk::KnockOver(*this);
  if (triggerCollider) triggerCollider->SetEnabled(false);
  Invoke("HideCivilian", kHideDelay, [this] {
    gameObject().SetActive(false);
    isDead = false;
  });
}

void CivilianController::AssignTarget(engine::GameObject* target, const std::string& animname) {
  TargetObject = engine::Weak<engine::GameObject>(target);
  isTarget = true;
  iswalk = false;
  Trigger(animname);
}

void CivilianController::OnReAligned() { LaneWalk::StandAgain(*this); }
