/*
 * Holds the state that lets one object walk, follow a target, die and be laid out again. The flags
 * iswalk and isTarget choose the movement, while isDead blocks a second death. Awake looks up the
 * object's own body and box.
 */
#pragma once
// A civilian: walks towards the oncoming car and dies when the player touches it; civilian
// deaths are not counted.

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

class CivilianController : public engine::Component {
 public:
  enum class AnimState { walk = 0, die = 1, run = 2, backrun = 3 };
  static const char* Name(AnimState s);

  engine::Weak<engine::Animator> anim;
  // Wins over isTarget in Update: while it is set the target is not followed.
  bool iswalk = true;
  float speed = 1.0f;
  int RandomPosi = 0;
  int currentLine = 0;
  engine::BoxCollider* triggerCollider = nullptr;
  engine::Rigidbody* rgdBody = nullptr;
  bool isDead = false;
  AnimState CurrentAnim = AnimState::walk;
  bool isRandom = true;
  bool isTarget = false;
  std::vector<engine::Weak<engine::Collider>> AllCollider;
  engine::Weak<engine::GameObject> TargetObject;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void CallZombieDie(const engine::Collision& collision, bool iscarhit);
  void AssignTarget(engine::GameObject* target, const std::string& animname);
  void ChangeLines() {}
  void OnReAligned();

  // Seconds from the death until the object is switched off; isDead stays set for that span.
  static constexpr float kHideDelay = 2.0f;

 private:
  void Trigger(const std::string& name);
};
