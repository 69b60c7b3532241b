#pragma once
// What the game sounds like, and when: the menu's and the road's music, the car's engine
// (its pitch following the car's speed) and brakes, the start countdown, the crash, the level
// results, zombies groaning nearby, and the interface's click. The sounds of single moments
// of play (a death, a hit, a pick-up) are played where they happen, by the game itself.
// A service of the hub: it lives for the whole run.

#include <string>

#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Weak.h"

class CarController;
class GameplayHandler;

class GameAudio : public engine::Component {
 public:
  // The player's settings in the preference store: volumes 0..100, mutes 0 or 1.
  static constexpr const char* kMusicVolumeKey = "MusicVolume";
  static constexpr const char* kEffectsVolumeKey = "EffectsVolume";
  static constexpr const char* kMusicMutedKey = "MusicMuted";
  static constexpr const char* kEffectsMutedKey = "EffectsMuted";
  static constexpr int kDefaultMusicVolume = 70;
  static constexpr int kDefaultEffectsVolume = 100;
  // Reads the settings into the audio engine (at start and whenever the options page changes
  // one).
  static void ApplyPreferences();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Which music the scene of that name plays ("" for none).
  static std::string MusicFor(const std::string& scene);

 private:
  void FollowMusic();
  void FollowCar();
  void Countdown();
  void MaybeGroan();

  engine::Weak<engine::AudioSource> menuMusic_, roadMusic_;
  engine::Weak<engine::AudioSource> engine_;
  std::string playingMusic_;
  const GameplayHandler* handler_ = nullptr;
  int lastCount_ = 0;
  bool started_ = false;
  bool braking_ = false;
  float brakeInput_ = 0;
  double brakeQuietUntil_ = 0;
  static constexpr double kBrakeSeconds = 0.9;  // the squeal's length
  float groanIn_ = 3.0f;
  unsigned groanSeed_ = 12345;
  engine::Connection click_, died_, ended_, inputs_;
};
