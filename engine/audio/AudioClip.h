#pragma once
// A sound as the game ships it: 16-bit mono PCM from a WAV file under assets/sounds/. A clip
// knows its length from the file's header alone; its samples are read the first time a voice
// needs them, so a run that opens no audio device reads no sample data.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace engine {

class AudioClip {
 public:
  // A clip made in memory (tests, tools): samples in -1..1.
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);

  // The clip of that resource name (assets/sounds/NAME.wav), read once and shared; nullptr
  // (with the reason in the log, once) when the name is not a plain resource name or the file
  // is not a WAV file this reader takes.
  static std::shared_ptr<AudioClip> Find(const std::string& name);
  // Reads a WAV file: PCM, 8 or 16 bits, mono or stereo (stereo is mixed down), any rate.
  static Result<std::shared_ptr<AudioClip>> Read(const std::string& path, const std::string& name, bool withSamples);
  // Parses WAV bytes already in memory.
  static Result<std::shared_ptr<AudioClip>> Parse(const std::string& bytes, const std::string& name, bool withSamples);

  const std::string& name() const { return name_; }
  int frequency() const { return sampleRate_; }
  std::int64_t samplesCount() const { return frames_; }
  float length() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / static_cast<float>(sampleRate_) : 0; }
  // The samples, read from the file on first use (main thread). Empty when the file can no
  // longer be read.
  const std::vector<float>& samples();
  bool loaded() const { return loaded_; }

 private:
  AudioClip() = default;
  // `total`: the size of the whole file, of which `bytes` may hold only the start.
  static Result<std::shared_ptr<AudioClip>> ParseHeld(const std::string& bytes, const std::string& name,
                                                      bool withSamples, std::size_t total);
  std::string name_, path_;
  int sampleRate_ = 0;
  std::int64_t frames_ = 0;
  bool loaded_ = false;
  bool failed_ = false;
  std::vector<float> samples_;
};

}  // namespace engine
