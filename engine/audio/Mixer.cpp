#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Constant-power pan: the sum of the two sides' power stays the same across the field.
void PanGains(float gain, float pan, float& left, float& right) {
  const float p = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
  left = gain * std::cos(p);
  right = gain * std::sin(p);
}

// Mixed voices that add up past full scale bend smoothly towards it instead of clipping.
float Limit(float x) {
  const float a = std::fabs(x);
  if (a <= 0.8f) return x;
  const float over = (a - 0.8f) / 0.2f;
  const float bent = 0.8f + 0.2f * over / (1.0f + over);
  return x < 0 ? -bent : bent;
}

}  // namespace

float Mixer::Sample(const Voice& v, std::int64_t at, float t) {
  // Four-point cubic (Catmull-Rom) between the samples at and at+1: clips at a lower rate than
  // the device's come out smoother than along straight lines, with less of the grit above their
  // own highest frequency. Around a loop's seam the neighbours come from its other end; a
  // one-shot's edges repeat its first and last samples.
  const auto sampleAt = [&v](std::int64_t i) {
    if (i < 0) return v.loop ? v.data[v.frames + i] : v.data[0];
    if (i >= v.frames) return v.loop ? v.data[i - v.frames] : v.data[v.frames - 1];
    return v.data[i];
  };
  const float p0 = sampleAt(at - 1), p1 = v.data[at], p2 = sampleAt(at + 1), p3 = sampleAt(at + 2);
  const float c1 = 0.5f * (p2 - p0);
  const float c2 = p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3;
  const float c3 = 0.5f * (p3 - p0) + 1.5f * (p1 - p2);
  return ((c3 * t + c2) * t + c1) * t + p1;
}

Mixer::Mixer(int outputRate) : outputRate_(outputRate > 0 ? outputRate : 44100) {
  for (auto& g : busGain_) g.store(1.0f);
  for (auto& h : busHeld_) h.store(false);
  busGainNow_.fill(1.0f);
  pending_.reserve(256);
  taken_.reserve(256);
}

std::uint32_t Mixer::Start(const std::shared_ptr<AudioClip>& clip, AudioBus bus, bool loop, VoiceSettings settings) {
  if (!clip || clip->samples().empty() || clip->frequency() <= 0) return 0;
  const std::lock_guard<std::mutex> guard(lock_);
  const std::uint32_t id = nextId_++;
  pending_.push_back({Command::Kind::Start, id, bus, loop, settings, clip});
  live_.push_back(id);
  return id;
}

void Mixer::Set(std::uint32_t voice, VoiceSettings settings) {
  if (voice == 0) return;
  const std::lock_guard<std::mutex> guard(lock_);
  // A second change of the same voice before the audio thread took the first replaces it.
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    if (it->id != voice) continue;
    if (it->kind == Command::Kind::Set || it->kind == Command::Kind::Start) {
      it->settings = settings;
      return;
    }
    break;
  }
  pending_.push_back({Command::Kind::Set, voice, AudioBus::Game, false, settings, nullptr});
}

void Mixer::Stop(std::uint32_t voice) {
  if (voice == 0) return;
  const std::lock_guard<std::mutex> guard(lock_);
  pending_.push_back({Command::Kind::Stop, voice, AudioBus::Game, false, {}, nullptr});
  std::erase(live_, voice);
}

void Mixer::StopAll() {
  const std::lock_guard<std::mutex> guard(lock_);
  pending_.push_back({Command::Kind::StopAll, 0, AudioBus::Game, false, {}, nullptr});
  live_.clear();
}

void Mixer::SetBusGain(AudioBus bus, float gain) {
  busGain_[static_cast<int>(bus)].store(std::clamp(gain, 0.0f, 4.0f), std::memory_order_relaxed);
}

void Mixer::SetBusHeld(AudioBus bus, bool held) {
  busHeld_[static_cast<int>(bus)].store(held, std::memory_order_relaxed);
}

bool Mixer::Playing(std::uint32_t voice) const {
  if (voice == 0) return false;
  const std::lock_guard<std::mutex> guard(lock_);
  return std::find(live_.begin(), live_.end(), voice) != live_.end();
}

void Mixer::Apply(const Command& c) {
  switch (c.kind) {
    case Command::Kind::Start: {
      // A free slot, or else the one-shot nearest its end: losing the tail of a sound is heard
      // least.
      Voice* slot = nullptr;
      for (Voice& v : voices_) {
        if (v.id == 0) {
          slot = &v;
          break;
        }
      }
      if (!slot) {
        double leastLeft = 1e300;
        for (Voice& v : voices_) {
          if (v.loop) continue;
          const double left = static_cast<double>(v.frames) - v.position;
          if (left < leastLeft) {
            leastLeft = left;
            slot = &v;
          }
        }
      }
      if (!slot) return;
      if (slot->id != 0) endedNow_.push_back(slot->id);
      Voice v;
      v.id = c.id;
      v.clip = c.clip;
      v.data = c.clip->samples().data();
      v.frames = static_cast<std::int64_t>(c.clip->samples().size());
      v.step = static_cast<double>(c.clip->frequency()) / outputRate_;
      v.bus = c.bus;
      v.loop = c.loop;
      v.target = c.settings;
      *slot = std::move(v);
      return;
    }
    case Command::Kind::Set:
      for (Voice& v : voices_) {
        if (v.id == c.id) v.target = c.settings;
      }
      return;
    case Command::Kind::Stop:
      for (Voice& v : voices_) {
        if (v.id == c.id) v = Voice{};
      }
      return;
    case Command::Kind::StopAll:
      for (Voice& v : voices_) v = Voice{};
      return;
  }
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
  float left = 0, right = 0;
  const float bus = busGainNow_[static_cast<int>(v.bus)];
  PanGains(std::max(0.0f, v.target.gain) * bus, v.target.pan, left, right);
  if (v.fresh) {
    // A sound starts at its own first sample: its attack is part of the clip.
    v.left = left;
    v.right = right;
    v.fresh = false;
  }
  // Gains move to their new values over the block, so a change never clicks.
  const float dl = (left - v.left) / static_cast<float>(frames), dr = (right - v.right) / static_cast<float>(frames);
  float gl = v.left, gr = v.right;
  const double step = v.step * std::clamp(static_cast<double>(v.target.pitch), 0.05, 8.0);
  const double length = static_cast<double>(v.frames);
  double pos = v.position;
  for (int i = 0; i < frames; ++i) {
    if (pos >= length) {
      if (!v.loop) {
        endedNow_.push_back(v.id);
        v = Voice{};
        return;
      }
      pos = std::fmod(pos, length);
    }
    const auto at = static_cast<std::int64_t>(pos);
    const float s = Sample(v, at, static_cast<float>(pos - static_cast<double>(at)));
    gl += dl;
    gr += dr;
    out[2 * i] += s * gl;
    out[2 * i + 1] += s * gr;
    pos += step;
  }
  v.position = pos;
  v.left = left;
  v.right = right;
}

void Mixer::Mix(float* out, int frames) {
  std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(std::max(frames, 0)), 0.0f);
  if (frames <= 0) return;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    taken_.swap(pending_);
    if (!endedNow_.empty()) {
      for (std::uint32_t id : endedNow_) std::erase(live_, id);
      endedNow_.clear();
    }
  }
  for (const Command& c : taken_) Apply(c);
  taken_.clear();
  for (int b = 0; b < kBuses; ++b) busGainNow_[b] = busGain_[b].load(std::memory_order_relaxed);
  int active = 0;
  for (Voice& v : voices_) {
    if (v.id == 0) continue;
    ++active;
    if (busHeld_[static_cast<int>(v.bus)].load(std::memory_order_relaxed)) continue;
    MixVoice(v, out, frames);
  }
  for (int i = 0; i < 2 * frames; ++i) out[i] = Limit(out[i]);
  active_.store(active, std::memory_order_relaxed);
  mixed_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace engine
