#include "app/scenes/GameAudio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Button.h"
#include "game/ZombieController.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/GameplayHandler.h"

using engine::Audio;
using engine::AudioBus;
using engine::AudioVolume;
using engine::PlayerPrefs;

namespace {

float Percent(const char* key, int fallback) {
  return static_cast<float>(std::clamp(PlayerPrefs::GetInt(key, fallback), 0, 100)) / 100.0f;
}

// The clip is set when the music is first played: a run that hears nothing reads nothing.
engine::AudioSource& MusicSource(engine::GameObject& parent, const char* name) {
  engine::GameObject& object = engine::Prefab::CreateChild(parent, name);
  auto& source = object.AddComponent<engine::AudioSource>();
  source.loop = true;
  source.spatialBlend = 0;
  source.bus = AudioBus::Music;
  return source;
}

}  // namespace

void GameAudio::ApplyPreferences() {
  Audio::SetVolume(AudioVolume::Music, Percent(kMusicVolumeKey, kDefaultMusicVolume));
  Audio::SetVolume(AudioVolume::Effects, Percent(kEffectsVolumeKey, kDefaultEffectsVolume));
  Audio::SetMuted(AudioVolume::Music, PlayerPrefs::GetInt(kMusicMutedKey, 0) != 0);
  Audio::SetMuted(AudioVolume::Effects, PlayerPrefs::GetInt(kEffectsMutedKey, 0) != 0);
}

std::string GameAudio::MusicFor(const std::string& scene) {
  if (scene == "GamePlay" || scene == "GameScene") return "music_road";
  if (scene == "MainMenu" || scene == "MenuScene" || scene == "LoginScene" || scene == "FriendsScene")
    return "music_menu";
  return "";
}

void GameAudio::Awake() {
  ApplyPreferences();
  menuMusic_ = engine::Weak<engine::AudioSource>(MusicSource(gameObject(), "MenuMusic"));
  roadMusic_ = engine::Weak<engine::AudioSource>(MusicSource(gameObject(), "RoadMusic"));
  click_ = engine::Button::AnyClicked().Connect([] { Audio::PlayFlat("click", AudioBus::Interface, 0.8f); });
  died_ = DrivingHooks::PlayerDied().Connect([this](CarController& car) {
    Audio::PlayAt("crash", car.transform().position());
    // The result after the crash has rung out; the result page stops game time, so the jingle
    // is the interface's.
    Invoke("LevelFailedJingle", 0.9f, [] { Audio::PlayFlat("level_failed", AudioBus::Interface, 0.9f); });
  });
  ended_ = DrivingHooks::StopSequenceEnded().Connect(
      [](CarController&) { Audio::PlayFlat("level_complete", AudioBus::Interface, 0.9f); });
  inputs_ = DrivingHooks::InputsRead().Connect([this](CarInputs& inputs) { brakeInput_ = std::fabs(inputs.brake); });
}

void GameAudio::OnDestroy() {
  click_.Disconnect();
  died_.Disconnect();
  ended_.Disconnect();
  inputs_.Disconnect();
}

void GameAudio::Update() {
  if (!Audio::active()) return;  // nothing is heard: nothing to follow
  FollowMusic();
  FollowCar();
  Countdown();
  MaybeGroan();
}

void GameAudio::FollowMusic() {
  const std::string wanted = MusicFor(engine::SceneManager::GetActiveScene().name());
  if (wanted == playingMusic_) return;
  const std::pair<engine::AudioSource*, const char*> tracks[] = {{menuMusic_.Get(), "music_menu"},
                                                                 {roadMusic_.Get(), "music_road"}};
  for (const auto& [source, clip] : tracks) {
    if (!source) continue;
    if (wanted == clip) {
      if (!source->clip()) source->SetClip(clip);
      source->Play();
    } else {
      source->Stop();
    }
  }
  playingMusic_ = wanted;
}

void GameAudio::FollowCar() {
  const GameplayHandler* handler = GameplayHandler::Instance;
  CarController* car = handler ? handler->car() : nullptr;
  if (!car) return;
  engine::AudioSource* sound = engine_.Get();
  if (!sound || &sound->gameObject() != &car->gameObject()) {
    sound = &car->gameObject().AddComponent<engine::AudioSource>();
    sound->SetClip("engine");
    sound->loop = true;
    sound->minDistance = 12;
    engine_ = engine::Weak<engine::AudioSource>(*sound);
    sound->Play();
  }
  // Revs rise with speed: idle at a standstill, an octave and more up at full speed.
  const float share = std::clamp(car->speed() / std::max(1.0f, car->maxSpeed), 0.0f, 1.4f);
  sound->pitch = 0.7f + 1.1f * share;
  sound->volume = 0.25f + 0.25f * share;  // under the music and the fight, not over them
  // The brakes squeal when pressed at speed, once a press; a press that flickers (the stop
  // sequence's braking is read at each physics step) squeals again only once the squeal is over.
  const bool braking = brakeInput_ > 0.1f && car->speed() > 6.0f;
  const double now = engine::Time::realtimeSinceStartup();
  if (braking && !braking_ && now >= brakeQuietUntil_) {
    Audio::PlayAt("brake", car->transform().position(), 0.8f);
    brakeQuietUntil_ = now + kBrakeSeconds;
  }
  braking_ = braking;
}

void GameAudio::Countdown() {
  const GameplayHandler* handler = GameplayHandler::Instance;
  if (handler != handler_) {
    handler_ = handler;
    lastCount_ = 0;
    started_ = handler && handler->gameStarted();
  }
  if (!handler) return;
  if (!handler->gameStarted()) {
    const int count = static_cast<int>(std::ceil(handler->startDelayLeft()));
    if (count > 0 && count != lastCount_) Audio::PlayFlat("countdown", AudioBus::Game, 0.8f);
    lastCount_ = count;
  } else if (!started_) {
    Audio::PlayFlat("go", AudioBus::Game, 0.9f);
  }
  started_ = handler->gameStarted();
}

void GameAudio::MaybeGroan() {
  groanIn_ -= engine::Time::deltaTime();
  if (groanIn_ > 0) return;
  groanSeed_ = groanSeed_ * 1103515245u + 12345u;
  groanIn_ = 2.5f + static_cast<float>((groanSeed_ >> 16) % 300) / 100.0f;
  const GameplayHandler* handler = GameplayHandler::Instance;
  const CarController* car = handler ? handler->car() : nullptr;
  if (!car) return;
  // The nearest walking zombie ahead of the car, if one is near enough to hear.
  const engine::Vector3 here = car->transform().position();
  const ZombieController* nearest = nullptr;
  float best = 60.0f;
  for (const auto& object : engine::SceneManager::GetActiveScene().objects()) {
    if (!object->activeInHierarchy() || !object->CompareTag("zombie")) continue;
    const auto* zombie = object->GetComponent<ZombieController>();
    if (!zombie || zombie->isDead) continue;
    const engine::Vector3 p = object->transform().position();
    const float d = engine::Vector3::Distance(p, here);
    if (p.z > here.z && d < best) {
      best = d;
      nearest = zombie;
    }
  }
  if (nearest) Audio::PlayAt("zombie_groan", nearest->transform().position(), 0.9f, 0.12f);
}
