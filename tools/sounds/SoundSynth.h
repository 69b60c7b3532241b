#pragma once
// The game's sounds and music, synthesised from oscillators, noise, envelopes and filters.
// The same build of this code always makes the same samples: noise comes from a seeded
// generator of our own, and nothing reads the clock.

#include <string>
#include <vector>

class SoundSynth {
 public:
  static constexpr int kRate = 22050;

  struct Sound {
    std::string name;            // the file is assets/sounds/NAME.wav
    bool loop = false;           // made to repeat seamlessly
    std::vector<float> samples;  // mono, -1..1
  };

  // Every sound the game plays, in a fixed order.
  static std::vector<Sound> All();
  // The sound's WAV file: 16-bit mono PCM at kRate.
  static std::string Wav(const std::vector<float>& samples);
};
