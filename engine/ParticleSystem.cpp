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
  if (!playing_ || !gameObject().activeInHierarchy()) return false;
  return loop || Time::timeAsDouble() < startedAt_ + duration;
}

}  // namespace engine
