#pragma once
// A bullet pick-up on the road: emptied (model hidden, volume off, effect played) when the
// car drives through it; it keeps its place until its pool places it again.

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Weak.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

class CollectableController : public engine::Component {
 public:
  engine::Weak<engine::Collider> _collider;
  engine::Weak<engine::Rigidbody> rgdBody;
  int currentLine = 0;
  engine::BoxCollider* triggerCollider = nullptr;
  engine::Weak<engine::ParticleSystem> hitEffect;
  engine::Weak<engine::GameObject> hideObject;

  void Awake() override;
  void Start() override;
  void HideThis();
  void OnReAligned();
};
