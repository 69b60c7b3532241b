#include "engine/audio/Audio.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/Application.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SystemHook.h"
#include "engine/Time.h"

namespace engine {
namespace {

struct AudioState {
  std::shared_ptr<Mixer> mixer;
  std::array<float, 2> volume{1.0f, 1.0f};
  std::array<bool, 2> muted{false, false};
  bool silenced = false;
  bool focused = true;
  std::uint32_t variety = 2463534242u;
  std::vector<AudioSource*> sources;
  SystemHook hook{&Engine::OnLateFrame, [] { Audio::Update(); },
                  [this] {
                    sources.clear();
                    if (mixer) mixer->StopAll();
                  }};
};

AudioState& S() {
  static AudioState state;
  return state;
}

float Level(AudioVolume which) {
  const auto& s = S();
  const int i = static_cast<int>(which);
  return s.silenced || s.muted[i] ? 0.0f : s.volume[i];
}

// When each sound was asked for, for matching what was heard against what happened.
void Heard(const std::string& clip, const Mixer& mixer) {
  if (Log::Level() <= LogLevel::Debug)
    Log::Debug("sound: " + clip + " at frame " + std::to_string(mixer.framesMixed()));
}

// The loudness a player hears of a volume setting: the slider's middle sounds half as loud,
// not barely quieter.
float Curve(float v) { return v * v; }

}  // namespace

std::shared_ptr<Mixer> Audio::Attach(int outputRate) {
  auto& s = S();
  s.mixer = std::make_shared<Mixer>(outputRate);
  s.hook.Ensure();
  Update();
  return s.mixer;
}

void Audio::Detach() {
  auto& s = S();
  for (AudioSource* source : s.sources) source->voice_ = 0;
  s.sources.clear();
  s.mixer.reset();
}

bool Audio::active() { return S().mixer != nullptr; }
Mixer* Audio::mixer() { return S().mixer.get(); }

void Audio::SetVolume(AudioVolume which, float volume) {
  S().volume[static_cast<int>(which)] = std::clamp(volume, 0.0f, 1.0f);
  Update();
}
float Audio::volume(AudioVolume which) { return S().volume[static_cast<int>(which)]; }
void Audio::SetMuted(AudioVolume which, bool muted) {
  S().muted[static_cast<int>(which)] = muted;
  Update();
}
bool Audio::muted(AudioVolume which) { return S().muted[static_cast<int>(which)]; }
void Audio::SetSilenced(bool silenced) {
  S().silenced = silenced;
  Update();
}
bool Audio::silenced() { return S().silenced; }
void Audio::SetWindowFocused(bool focused) {
  S().focused = focused;
  Update();
}

Audio::Placement Audio::PlaceAt(const Vector3& position, float minDistance, float maxDistance) {
  Placement p;
  const Camera* camera = Camera::main();
  if (!camera) return p;
  const Transform& t = camera->transform();
  const Vector3 offset = position - t.position();
  const float distance = offset.magnitude();
  if (distance >= maxDistance) return {0, 0};
  const float near = std::max(minDistance, 0.01f);
  // The inverse-distance law the ear expects, faded to nothing at maxDistance so the edge is
  // not heard.
  const float law = distance <= near ? 1.0f : near / distance;
  const float edge = std::clamp((maxDistance - distance) / (maxDistance * 0.25f), 0.0f, 1.0f);
  p.gain = law * edge;
  if (distance > 0.001f) p.pan = std::clamp(Vector3::Dot(offset, t.right()) / distance, -1.0f, 1.0f) * 0.8f;
  return p;
}

void Audio::PlayAt(const std::string& clip, const Vector3& position, float volume, float pitchSpread) {
  Mixer* m = mixer();
  if (!m) return;
  const Placement p = PlaceAt(position, 4.0f, 120.0f);
  if (p.gain <= 0.0f) return;
  // A generator of its own: varying a sound leaves the game's random sequence alone.
  auto& seed = S().variety;
  seed ^= seed << 13;
  seed ^= seed >> 17;
  seed ^= seed << 5;
  const float pitch = 1.0f + pitchSpread * (static_cast<float>(seed % 2001) / 1000.0f - 1.0f);
  if (m->Start(AudioClip::Find(clip), AudioBus::Game, false, {volume * p.gain, pitch, p.pan}) != 0) Heard(clip, *m);
}

void Audio::PlayFlat(const std::string& clip, AudioBus bus, float volume) {
  Mixer* m = mixer();
  if (m && m->Start(AudioClip::Find(clip), bus, false, {volume, 1.0f, 0.0f}) != 0) Heard(clip, *m);
}

void Audio::LogPlayed(const std::string& clip) {
  if (const Mixer* m = mixer()) Heard(clip, *m);
}

void Audio::Update() {
  auto& s = S();
  if (!s.mixer) return;
  const bool still = Time::timeScale() <= 0.0f || Application::isPaused();
  const bool away = !s.focused;
  const float music = Curve(Level(AudioVolume::Music)) * (still || away ? kDuckedMusic : 1.0f);
  const float effects = Curve(Level(AudioVolume::Effects));
  s.mixer->SetBusGain(AudioBus::Music, music);
  s.mixer->SetBusGain(AudioBus::Game, effects);
  s.mixer->SetBusGain(AudioBus::Interface, effects);
  s.mixer->SetBusHeld(AudioBus::Game, still || away);
  s.mixer->SetBusHeld(AudioBus::Interface, away);
  for (AudioSource* source : s.sources) source->Refresh();
  std::erase_if(s.sources, [](const AudioSource* source) { return source->voice_ == 0; });
}

void Audio::Track(AudioSource* source) {
  auto& s = S();
  s.hook.Ensure();
  if (std::find(s.sources.begin(), s.sources.end(), source) == s.sources.end()) s.sources.push_back(source);
}

void Audio::Untrack(AudioSource* source) { std::erase(S().sources, source); }

}  // namespace engine
