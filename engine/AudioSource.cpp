/*
 * Play stamps the real time and isPlaying compares it with clipLength when asked, so playing_
 * stays set after a clip has run out.
 */
#include "engine/AudioSource.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

void AudioSource::Play() {
  playing_ = true;
  startedAt_ = Time::realtimeSinceStartup();
  ++playCount_;
}

void AudioSource::Stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
  if (!playing_ || !gameObject().activeInHierarchy()) return false;
  return loop || Time::realtimeSinceStartup() < startedAt_ + clipLength;
}

}  // namespace engine
