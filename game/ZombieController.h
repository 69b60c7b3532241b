#pragma once
// A zombie: walks towards the oncoming car, jumps once when the car's forward ray finds it,
// and dies from a bullet or the car; every death counts as a kill of the level.

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Weak.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

class ZombieController : public engine::Component {
 public:
  enum class AnimState { idle = 0, scream = 1, walk = 2, die = 3, jump = 4, carhit = 5 };
  static const char* Name(AnimState s);

  engine::Weak<engine::Animator> anim;
  bool iswalk = true;
  float speed = 1.0f;
  int RandomPosi = 0;
  int currentLine = 0;
  engine::BoxCollider* triggerCollider = nullptr;
  engine::Rigidbody* rgdBody = nullptr;
  bool isDead = false;
  AnimState CurrentAnim = AnimState::idle;
  bool isRandom = true;
  bool isTarget = false;
  std::vector<engine::Weak<engine::Collider>> AllCollider;
  engine::Weak<engine::GameObject> TargetObject;
  bool isjump = false;
  // Read only when it dies, so kept after what placing it reads.
  engine::Prefab blood;

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void CallZombieDie(const engine::Collision& collision, bool iscarhit);
  void Jump();
  void AssignTarget(engine::GameObject* target, const std::string& animname);
  void ChangeLines() {}
  void OnReAligned();

  static constexpr float kHideDelay = 2.0f;

 private:
  void Trigger(const std::string& name);
};
