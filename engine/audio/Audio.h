#pragma once
// The game's sound output: the mixer the device plays, the listener (the main camera), the
// player's volumes, and what time standing still does to sound. With no device attached
// (a headless run, a machine without sound) sources keep their clocks and nothing is mixed.
//
// Each frame, game sounds are held (silent, kept where they are) while game time stands still
// or the window has lost focus, and the music is ducked; they go on where they were after.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Vector3.h"
#include "engine/audio/Mixer.h"

namespace engine {

class AudioSource;

enum class AudioVolume : std::uint8_t { Music = 0, Effects = 1 };

class Audio {
 public:
  // What music plays at while the game stands still or the window is in the background.
  static constexpr float kDuckedMusic = 0.3f;

  // The device's side: a mixer at the device's rate, kept until Detach. The device holds the
  // returned mixer for as long as its callback may run.
  static std::shared_ptr<Mixer> Attach(int outputRate);
  static void Detach();
  static bool active();
  static Mixer* mixer();

  // The player's volumes, 0..1, and mutes.
  static void SetVolume(AudioVolume which, float volume);
  static float volume(AudioVolume which);
  static void SetMuted(AudioVolume which, bool muted);
  static bool muted(AudioVolume which);
  // Silences everything for the run (the --mute option), whatever the volumes say.
  static void SetSilenced(bool silenced);
  static bool silenced();
  // The window's focus, as the window reports it.
  static void SetWindowFocused(bool focused);

  // A one-shot where the sound happens, for sounds that belong to no source (a death, a hit).
  // `pitchSpread`: each play is up to that much higher or lower (0.1: 10 %), so a sound heard
  // many times in a row does not repeat itself exactly.
  static void PlayAt(const std::string& clip, const Vector3& position, float volume = 1.0f, float pitchSpread = 0.0f);
  // A one-shot heard the same wherever the camera is, on `bus` (the interface's sounds are
  // not held while the game stands still).
  static void PlayFlat(const std::string& clip, AudioBus bus, float volume = 1.0f);

  // Gain and pan of a sound at `position` heard from the main camera: full within
  // minDistance, falling off with distance beyond it, nothing past maxDistance.
  struct Placement {
    float gain = 1, pan = 0;
  };
  static Placement PlaceAt(const Vector3& position, float minDistance, float maxDistance);

  // A debug line saying a sound was asked for, and where the device's stream then stood.
  static void LogPlayed(const std::string& clip);

  // Applies the frame's state to the mixer (called after each frame's late update).
  static void Update();

 private:
  friend class AudioSource;
  static void Track(AudioSource* source);
  static void Untrack(AudioSource* source);
};

}  // namespace engine
