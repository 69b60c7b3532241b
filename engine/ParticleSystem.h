#pragma once
// A particle effect: played for its duration of game time (or until stopped when it loops).

#include "engine/Component.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  float duration = 1.0f;  // seconds of game time
  bool loop = false;

  void Play();
  void Stop();
  bool isPlaying() const;
  int playCount() const { return playCount_; }

 private:
  bool playing_ = false;
  double startedAt_ = 0;
  int playCount_ = 0;
};

}  // namespace engine
