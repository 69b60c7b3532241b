#include "app/scenes/RoadDust.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"

void RoadDust::Update() {
  const engine::Vector3 at = transform().position();
  const bool moving = seen_ && (at - last_).sqrMagnitude() > 1e-6f;
  last_ = at;
  seen_ = true;
  engine::ParticleSystem* fx = dust.Get();
  if (!fx || fx->isPlaying() || !moving) return;
  // A wheel is off the road once the car's side passes its edge.
  if (std::fabs(at.x) + carHalfWidth <= roadHalfWidth) return;
  fx->transform().SetPosition(at - transform().forward() * carHalfLength);
  fx->Play();
}
