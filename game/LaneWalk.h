#pragma once
// What the zombies and the civilians do alike on their lanes: walk forward, close on a target,
// stand again when the lane pool puts them back, and fall over when the car hits them. A walker
// is a controller with the members both have (iswalk, isTarget, speed, TargetObject, rgdBody,
// triggerCollider, AllCollider).

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace LaneWalk {

// One frame: forward along the walker's own axis while it walks, otherwise towards its target
// (a share of the way each frame) while it has one.
template <class Walker>
void Step(Walker& walker, float dt) {
  engine::Transform& t = walker.transform();
  if (walker.iswalk) {
    t.Translate(t.forward() * (walker.speed * dt));
  } else if (walker.isTarget) {
    if (engine::GameObject* target = walker.TargetObject.Get()) {
      t.SetPosition(engine::Vector3::Lerp(t.position(), target->transform().position(),
                                          std::clamp(walker.speed * dt, 0.0f, 1.0f)));
    }
  }
}

// Back on its feet and walking, every collider on and the body held still again.
template <class Walker>
void StandAgain(Walker& walker) {
  walker.iswalk = true;
  if (walker.triggerCollider) walker.triggerCollider->SetEnabled(true);
  if (walker.rgdBody) walker.rgdBody->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  for (auto& c : walker.AllCollider) {
    if (engine::Collider* collider = c.Get()) collider->SetEnabled(true);
  }
}

// The car's hit: the body is let go and pushed down the road.
template <class Walker>
void KnockOver(Walker& walker) {
  if (walker.rgdBody) {
    walker.rgdBody->SetConstraints(engine::RigidbodyConstraints::None);
    walker.rgdBody->AddForceAtPosition(engine::Vector3::forward() * 500.0f, walker.transform().position(),
                                       engine::ForceMode::Force);
  }
}

}  // namespace LaneWalk
