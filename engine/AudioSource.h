#pragma once
// A sound source: plays its clip for the clip's length of real time (sound is not slowed by
// the time scale), or until stopped when it loops. With an audio device attached it is heard:
// placed where its object is (quieter far from the camera) unless it is flat, and its
// volume, pitch and pan follow changes while it plays.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/audio/Mixer.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  float clipLength = 0.5f;  // seconds; the clip's own length once a clip is set
  bool loop = false;
  float volume = 1.0f;
  float pitch = 1.0f;
  float panStereo = 0.0f;
  // 0: flat (interface, music); 1: placed in the world.
  float spatialBlend = 1.0f;
  float minDistance = 4.0f;
  float maxDistance = 120.0f;
  AudioBus bus = AudioBus::Game;

  // The clip of that sound resource (assets/sounds/NAME.wav); its length becomes clipLength.
  void SetClip(const std::string& name);
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }

  void Play();
  void Stop();
  bool isPlaying() const;
  int playCount() const { return playCount_; }

  void OnDisable() override;

 private:
  friend class Audio;
  // Sends the source's current settings to its voice (each frame while it plays).
  void Refresh();
  Mixer::VoiceSettings Settings() const;

  std::shared_ptr<AudioClip> clip_;
  std::uint32_t voice_ = 0;
  Mixer::VoiceSettings sent_;
  bool playing_ = false;
  double startedAt_ = 0;
  double playingFor_ = 0;
  int playCount_ = 0;
};

}  // namespace engine
