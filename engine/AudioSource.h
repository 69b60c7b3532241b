#pragma once
// A sound source: plays its clip for the clip's length of real time (sound is not slowed by
// the time scale), or until stopped when it loops.

#include "engine/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  float clipLength = 0.5f;  // seconds
  bool loop = false;
  float volume = 1.0f;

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
