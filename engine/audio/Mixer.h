#pragma once
// Mixes many voices (clips playing, once or looped, each with gain, pitch and stereo pan)
// into the device's stereo stream. The main thread asks for changes; the audio thread takes
// them at the start of each block it mixes, so the main thread never waits for mixing and
// the audio thread never waits for a frame. Voices belong to buses (music, game sounds,
// interface sounds) whose gains the volumes set; a held bus keeps its voices where they are,
// silent, until it is let go.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class AudioBus : std::uint8_t { Music = 0, Game = 1, Interface = 2 };

class Mixer {
 public:
  static constexpr int kBuses = 3;
  static constexpr int kMaxVoices = 64;

  struct VoiceSettings {
    float gain = 1.0f;
    float pitch = 1.0f;  // playback rate; 2 is an octave up
    float pan = 0.0f;    // -1 left .. 1 right
  };

  explicit Mixer(int outputRate = 44100);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // ---- main thread
  // A new voice for the clip's samples (already read), or 0 when the clip has none. Ids are
  // never reused, so a stale id changes nothing.
  std::uint32_t Start(const std::shared_ptr<AudioClip>& clip, AudioBus bus, bool loop, VoiceSettings settings);
  void Set(std::uint32_t voice, VoiceSettings settings);
  void Stop(std::uint32_t voice);
  void StopAll();
  void SetBusGain(AudioBus bus, float gain);
  void SetBusHeld(AudioBus bus, bool held);
  // Whether the audio thread still plays the voice (false once a one-shot has ended).
  bool Playing(std::uint32_t voice) const;
  int outputRate() const { return outputRate_; }

  // ---- audio thread: `frames` stereo frames (interleaved left, right) at outputRate().
  void Mix(float* out, int frames);

  // How many voices the audio thread held after its last block.
  int activeVoices() const { return active_.load(std::memory_order_relaxed); }
  // The frames mixed so far: where in the device's stream a sound asked for now can start at
  // the earliest.
  std::int64_t framesMixed() const { return mixed_.load(std::memory_order_relaxed); }

 private:
  struct Command {
    enum class Kind : std::uint8_t { Start, Set, Stop, StopAll } kind;
    std::uint32_t id = 0;
    AudioBus bus = AudioBus::Game;
    bool loop = false;
    VoiceSettings settings;
    std::shared_ptr<AudioClip> clip;
  };
  struct Voice {
    std::uint32_t id = 0;  // 0: free
    std::shared_ptr<AudioClip> clip;
    const float* data = nullptr;
    std::int64_t frames = 0;
    double position = 0;  // in the clip's frames
    double step = 1;      // clip frames per output frame at pitch 1
    AudioBus bus = AudioBus::Game;
    bool loop = false;
    VoiceSettings target;
    float left = 0, right = 0;  // the gains the last block ended on
    bool fresh = true;
  };
  void Apply(const Command& c);
  void MixVoice(Voice& v, float* out, int frames);
  static float Sample(const Voice& v, std::int64_t at, float t);

  const int outputRate_;
  mutable std::mutex lock_;
  std::vector<Command> pending_;  // main thread's, under lock_
  std::vector<Command> taken_;    // audio thread's
  // Voices the audio thread finished in its last block; taken off live_ at the next one.
  std::vector<std::uint32_t> endedNow_;
  std::vector<std::uint32_t> live_;  // main thread's view of the voices not known to be over
  std::uint32_t nextId_ = 1;
  std::array<Voice, kMaxVoices> voices_{};
  std::array<std::atomic<float>, kBuses> busGain_;
  std::array<std::atomic<bool>, kBuses> busHeld_;
  std::array<float, kBuses> busGainNow_{};  // audio thread's, ramped towards busGain_
  std::atomic<int> active_{0};
  std::atomic<std::int64_t> mixed_{0};
};

}  // namespace engine
