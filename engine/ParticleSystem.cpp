#include "engine/ParticleSystem.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

void ParticleSystem::Play() {
  playing_ = true;
  startedAt_ = Time::timeAsDouble();
  ++playCount_;
}

void ParticleSystem::Stop() { playing_ = false; }

bool ParticleSystem::isPlaying() const {
  // The clock first: visuals ask every frame, and most effects have long finished.
  if (!playing_ || !(loop || Time::timeAsDouble() < startedAt_ + duration)) return false;
  return gameObject().activeInHierarchy();
}

}  // namespace engine
