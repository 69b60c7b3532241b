#include "engine/AudioSource.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

namespace engine {

AudioSource::~AudioSource() {
  if (voice_ != 0) {
    if (Mixer* m = Audio::mixer()) m->Stop(voice_);
  }
  Audio::Untrack(this);
}

void AudioSource::SetClip(const std::string& name) { SetClip(AudioClip::Find(name)); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  clip_ = std::move(clip);
  if (clip_) clipLength = clip_->length();
}

Mixer::VoiceSettings AudioSource::Settings() const {
  Mixer::VoiceSettings s{std::max(0.0f, volume), std::max(0.05f, pitch), std::clamp(panStereo, -1.0f, 1.0f)};
  if (spatialBlend > 0.0f) {
    const Audio::Placement p = Audio::PlaceAt(transform().position(), minDistance, maxDistance);
    const float b = std::min(spatialBlend, 1.0f);
    s.gain *= 1.0f - b + b * p.gain;
    s.pan = std::clamp(s.pan + b * p.pan, -1.0f, 1.0f);
  }
  return s;
}

void AudioSource::Play() {
  playing_ = true;
  startedAt_ = Time::realtimeSinceStartup();
  playingFor_ = clipLength / std::max(0.05f, pitch);
  ++playCount_;
  Mixer* m = Audio::mixer();
  if (!m || !clip_) return;
  if (voice_ != 0) m->Stop(voice_);
  sent_ = Settings();
  voice_ = m->Start(clip_, bus, loop, sent_);
  if (voice_ == 0) return;
  Audio::Track(this);
  Audio::LogPlayed(clip_->name());
}

void AudioSource::Stop() {
  playing_ = false;
  if (voice_ != 0) {
    if (Mixer* m = Audio::mixer()) m->Stop(voice_);
    voice_ = 0;
  }
  Audio::Untrack(this);
}

void AudioSource::OnDisable() {
  // A sound stops with its object, as isPlaying says.
  if (voice_ != 0) Stop();
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !gameObject().activeInHierarchy()) return false;
  return loop || Time::realtimeSinceStartup() < startedAt_ + playingFor_;
}

void AudioSource::Refresh() {
  Mixer* m = Audio::mixer();
  if (!m || voice_ == 0) return;
  if (!loop && Time::realtimeSinceStartup() >= startedAt_ + playingFor_ + 0.5) {
    // Long over: the mixer has let the voice go; stop following it.
    voice_ = 0;
    return;
  }
  const Mixer::VoiceSettings now = Settings();
  if (now.gain == sent_.gain && now.pitch == sent_.pitch && now.pan == sent_.pan) return;
  sent_ = now;
  m->Set(voice_, now);
}

}  // namespace engine
