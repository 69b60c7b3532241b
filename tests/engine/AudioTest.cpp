// The audio engine: the mixer's voices (pan, pitch, loops, held buses, gain changes, voice
// stealing), the WAV reader's refusals, and sources heard through it as game time stands
// still and goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr int kRate = 1000;  // small numbers: one clip frame is one output frame at pitch 1

std::shared_ptr<AudioClip> Clip(std::vector<float> samples, int rate = kRate) {
  return std::make_shared<AudioClip>("test", rate, std::move(samples));
}
std::shared_ptr<AudioClip> Constant(float value, int frames) { return Clip(std::vector<float>(frames, value)); }
std::shared_ptr<AudioClip> Ramp(int frames) {
  std::vector<float> s(frames);
  for (int i = 0; i < frames; ++i) s[i] = 0.001f * static_cast<float>(i);
  return Clip(s);
}

std::vector<float> Mix(Mixer& m, int frames) {
  std::vector<float> out(2 * frames);
  m.Mix(out.data(), frames);
  return out;
}

TEST(AudioMixerTest, PanPutsTheVoiceOnItsSideAtEqualPower) {
  struct Case {
    float pan, left, right;
  };
  for (const Case& c : {Case{-1, 0.5f, 0}, Case{1, 0, 0.5f}, Case{0, 0.5f * std::sqrt(0.5f), 0.5f * std::sqrt(0.5f)}}) {
    Mixer m(kRate);
    m.Start(Constant(0.5f, 100), AudioBus::Game, false, {1, 1, c.pan});
    const auto out = Mix(m, 10);
    EXPECT_NEAR(out[10], c.left, 1e-4) << "pan " << c.pan;
    EXPECT_NEAR(out[11], c.right, 1e-4) << "pan " << c.pan;
  }
}

TEST(AudioMixerTest, PitchAndTheClipsOwnRateSetHowFastItPlaysAndAOneShotEnds) {
  struct Case {
    int clipRate;
    float pitch;
    int heardFrames;  // of 100 clip frames
  };
  for (const Case& c : {Case{kRate, 1, 100}, Case{kRate, 2, 50}, Case{kRate / 2, 1, 200}, Case{kRate, 0.5f, 200}}) {
    Mixer m(kRate);
    const auto id = m.Start(Clip(std::vector<float>(100, 0.25f), c.clipRate), AudioBus::Game, false, {1, c.pitch, -1});
    const auto out = Mix(m, 400);
    int heard = 0;
    for (int i = 0; i < 400; ++i) heard += out[2 * i] > 0.1f ? 1 : 0;
    EXPECT_EQ(heard, c.heardFrames) << "rate " << c.clipRate << " pitch " << c.pitch;
    Mix(m, 1);  // the end is reported with the next block
    EXPECT_FALSE(m.Playing(id));
  }
}

// A loop of four whole cycles of a sine, played slower than its rate: across its end the output
// goes on along the same sine, as if the clip never ended.
TEST(AudioMixerTest, ALoopGoesOnAcrossItsEndWithoutASeam) {
  constexpr double kTwoPi = 6.283185307179586;
  std::vector<float> cycles(100);
  for (int i = 0; i < 100; ++i) cycles[i] = static_cast<float>(0.5 * std::sin(kTwoPi * 4 * i / 100.0));
  Mixer m(kRate);
  const auto id = m.Start(Clip(cycles), AudioBus::Game, true, {1, 0.75f, -1});
  const auto out = Mix(m, 1000);  // 750 clip frames: seven seams
  EXPECT_TRUE(m.Playing(id));
  for (int i = 0; i < 1000; ++i) {
    const double ideal = 0.5 * std::sin(kTwoPi * 4 * (0.75 * i) / 100.0);
    ASSERT_NEAR(out[2 * i], ideal, 0.005) << "output frame " << i;
  }
  m.Stop(id);
  Mix(m, 1);
  EXPECT_FALSE(m.Playing(id));
}

TEST(AudioMixerTest, AHeldBusIsSilentAndGoesOnWhereItWasWhenLetGo) {
  Mixer m(kRate);
  m.Start(Ramp(1000), AudioBus::Game, false, {1, 1, -1});
  m.Start(Constant(0.2f, 1000), AudioBus::Music, false, {1, 1, 1});
  auto out = Mix(m, 100);
  EXPECT_NEAR(out[2 * 99], 0.099f, 1e-4);
  m.SetBusHeld(AudioBus::Game, true);
  out = Mix(m, 200);
  for (int i = 0; i < 200; ++i) {
    ASSERT_NEAR(out[2 * i], 0.0f, 1e-6) << "held game sounds are silent";
    ASSERT_NEAR(out[2 * i + 1], 0.2f, 1e-4) << "music goes on";
  }
  m.SetBusHeld(AudioBus::Game, false);
  out = Mix(m, 10);
  EXPECT_NEAR(out[0], 0.100f, 1e-4) << "the next sample after the one it was held on";
}

TEST(AudioMixerTest, GainChangesGlideOverABlockInsteadOfClicking) {
  Mixer m(kRate);
  const auto id = m.Start(Constant(1.0f, 10000), AudioBus::Game, true, {0.5f, 1, -1});
  Mix(m, 64);
  m.Set(id, {0.0f, 1, -1});
  auto out = Mix(m, 64);
  for (int i = 1; i < 64; ++i) ASSERT_LT(std::fabs(out[2 * i] - out[2 * i - 2]), 0.02f) << i;
  EXPECT_NEAR(out[2 * 63], 0.0f, 1e-4);
  // A bus's gain reaches its voices the same way.
  m.Set(id, {1.0f, 1, -1});
  m.SetBusGain(AudioBus::Game, 0.25f);
  Mix(m, 64);
  out = Mix(m, 8);
  EXPECT_NEAR(out[0], 0.25f, 1e-4);
  // Changes to a voice that has gone, or never was, change nothing.
  m.Stop(id);
  m.Set(id, {1, 1, 0});
  m.Set(999999, {1, 1, 0});
  out = Mix(m, 8);
  EXPECT_EQ(out[0], 0.0f);
}

TEST(AudioMixerTest, WhenEveryVoiceIsTakenTheOneShotNearestItsEndMakesRoomAndLoopsKeepPlaying) {
  Mixer m(kRate);
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < Mixer::kMaxVoices; ++i) {
    const bool loop = i % 2 == 0;
    ids.push_back(m.Start(Constant(0.001f, 1000 + 10 * i), AudioBus::Game, loop, {1, 1, 0}));
  }
  Mix(m, 1);
  const auto late = m.Start(Constant(0.001f, 500), AudioBus::Game, false, {1, 1, 0});
  Mix(m, 1);
  Mix(m, 1);
  EXPECT_TRUE(m.Playing(late));
  EXPECT_FALSE(m.Playing(ids[1])) << "the shortest one-shot";
  for (int i = 0; i < Mixer::kMaxVoices; i += 2) EXPECT_TRUE(m.Playing(ids[i])) << i;
  EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices);
}

TEST(AudioMixerTest, ManyLoudVoicesBendTowardsFullScaleAndNeverPastIt) {
  Mixer m(kRate);
  for (int i = 0; i < 10; ++i) m.Start(Constant(0.9f, 100), AudioBus::Game, false, {1, 1, 0});
  const auto out = Mix(m, 50);
  for (float s : out) {
    ASSERT_LT(s, 1.0f);
    ASSERT_GT(s, 0.9f);
  }
}

// The device's thread mixes while the main thread starts, changes and stops voices and turns
// the buses: every request is taken whole (ThreadSanitizer watches the hand-over), and once
// everything is stopped the next block holds no voice.
TEST(AudioMixerTest, TheMainThreadAsksWhileTheAudioThreadMixes) {
  Mixer m(kRate);
  const auto clip = Ramp(300);
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<float> out(2 * 64);
    while (!done.load()) m.Mix(out.data(), 64);
  });
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 3000; ++i) {
    if (i % 3 == 0) ids.push_back(m.Start(clip, static_cast<AudioBus>(i % 3), i % 6 == 0, {0.5f, 1.5f, 0}));
    if (!ids.empty()) m.Set(ids[static_cast<std::size_t>(i) % ids.size()], {0.3f, 0.8f, 0.5f});
    if (i % 7 == 0 && !ids.empty()) m.Stop(ids[static_cast<std::size_t>(i / 7) % ids.size()]);
    m.SetBusHeld(AudioBus::Game, i % 50 < 25);
    m.SetBusGain(AudioBus::Music, static_cast<float>(i % 10) / 10.0f);
    (void)m.Playing(ids.back());
  }
  while (m.framesMixed() < 64 * 10) std::this_thread::yield();
  m.StopAll();
  const std::int64_t after = m.framesMixed();
  while (m.framesMixed() < after + 2 * 64) std::this_thread::yield();
  done = true;
  device.join();
  EXPECT_EQ(m.activeVoices(), 0);
  for (std::uint32_t id : ids) EXPECT_FALSE(m.Playing(id));
}

std::string Wav(int channels, int bits, int rate, const std::vector<int>& samples, const std::string& format = "fmt ") {
  auto u32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [](std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v));
    s.push_back(static_cast<char>(v >> 8));
  };
  std::string data;
  for (int v : samples) {
    if (bits == 16) {
      u16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    } else {
      data.push_back(static_cast<char>(v));
    }
  }
  std::string s = "RIFF";
  u32(s, static_cast<std::uint32_t>(36 + data.size()));
  s += "WAVE" + format;
  u32(s, 16);
  u16(s, 1);
  u16(s, static_cast<std::uint16_t>(channels));
  u32(s, static_cast<std::uint32_t>(rate));
  u32(s, static_cast<std::uint32_t>(rate * channels * bits / 8));
  u16(s, static_cast<std::uint16_t>(channels * bits / 8));
  u16(s, static_cast<std::uint16_t>(bits));
  s += "data";
  u32(s, static_cast<std::uint32_t>(data.size()));
  return s + data;
}

TEST(AudioClipTest, ReadsPcmWavAndRefusesWhatItCannotPlay) {
  // Stereo 16-bit is mixed down; 8-bit is unsigned around 128.
  auto stereo = AudioClip::Parse(Wav(2, 16, 22050, {16384, -16384, 16384, 16384}), "s", true);
  ASSERT_TRUE(stereo) << stereo.error();
  EXPECT_EQ((*stereo)->samplesCount(), 2);
  EXPECT_FLOAT_EQ((*stereo)->samples()[0], 0.0f);
  EXPECT_FLOAT_EQ((*stereo)->samples()[1], 0.5f);
  auto eight = AudioClip::Parse(Wav(1, 8, 8000, {128, 192, 64}), "e", true);
  ASSERT_TRUE(eight) << eight.error();
  EXPECT_FLOAT_EQ((*eight)->samples()[1], 0.5f);
  EXPECT_FLOAT_EQ((*eight)->length(), 3.0f / 8000.0f);

  std::string truncated = Wav(1, 16, 22050, std::vector<int>(100, 1000));
  truncated.resize(truncated.size() - 51);  // the header claims 100 samples; 74.5 are there
  auto shorter = AudioClip::Parse(truncated, "t", true);
  ASSERT_TRUE(shorter) << shorter.error();
  EXPECT_EQ((*shorter)->samplesCount(), 74);

  struct Refused {
    const char* why;
    std::string bytes;
  };
  std::string float32 = Wav(1, 16, 22050, {0});
  float32[20] = 3;  // IEEE float format
  std::string huge = Wav(1, 16, 22050, {0});
  for (int i = 40; i < 44; ++i) huge[static_cast<std::size_t>(i)] = '\x7f';
  const std::vector<Refused> refused = {
      {"empty", ""},
      {"not RIFF", "RIFX" + Wav(1, 16, 22050, {0}).substr(4)},
      {"no format chunk", Wav(1, 16, 22050, {0}, "junk")},
      {"not PCM", float32},
      {"24-bit", Wav(1, 24, 22050, {})},
      {"six channels", Wav(6, 16, 22050, {})},
      {"rate 0", Wav(1, 16, 0, {0})},
  };
  for (const Refused& r : refused) EXPECT_FALSE(AudioClip::Parse(r.bytes, "x", true)) << r.why;
  // A size in the header larger than the file is no reason to allocate it.
  auto claimed = AudioClip::Parse(huge, "h", true);
  ASSERT_TRUE(claimed);
  EXPECT_EQ((*claimed)->samplesCount(), 1);
}

class AudioSourceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    mixer_ = Audio::Attach(kRate);
    Audio::SetVolume(AudioVolume::Effects, 1);
    Audio::SetVolume(AudioVolume::Music, 1);
  }
  void TearDown() override {
    Audio::Detach();
    Audio::SetSilenced(false);
    Audio::SetWindowFocused(true);
    Time::SetTimeScale(1);
    EngineTest::TearDown();
  }
  AudioSource& Source(std::shared_ptr<AudioClip> clip, AudioBus bus, bool loop) {
    auto& source = SceneManager::CreateObject("Sound").AddComponent<AudioSource>();
    source.SetClip(std::move(clip));
    source.spatialBlend = 0;
    source.bus = bus;
    source.loop = loop;
    return source;
  }
  std::vector<float> Out(int frames) { return Mix(*mixer_, frames); }
  std::shared_ptr<Mixer> mixer_;
};

TEST_F(AudioSourceTest, GameSoundsStandStillWithGameTimeAndTheMusicIsDuckedThenBothGoOn) {
  AudioSource& effect = Source(Ramp(1000), AudioBus::Game, false);
  AudioSource& music = Source(Constant(0.5f, 1000), AudioBus::Music, true);
  effect.panStereo = -1;
  music.panStereo = 1;
  effect.Play();
  music.Play();
  EXPECT_FLOAT_EQ(effect.clipLength, 1.0f) << "the clip's own length";
  Engine::Frame(0.02f);
  auto out = Out(100);
  EXPECT_NEAR(out[2 * 99], 0.099f, 1e-4);
  EXPECT_NEAR(out[2 * 99 + 1], 0.5f, 1e-4);

  struct Stand {
    const char* why;
    std::function<void(bool)> set;
  };
  const std::vector<Stand> stands = {
      {"time scale 0", [](bool on) { Time::SetTimeScale(on ? 0.0f : 1.0f); }},
      {"window in the background", [](bool on) { Audio::SetWindowFocused(!on); }},
      {"covered by a full-screen screen", [](bool on) { Application::SetCoveredBy(&kRate, on); }},
  };
  float at = 0.100f;
  for (const Stand& s : stands) {
    s.set(true);
    Engine::Frame(0.02f);
    Out(64);  // the duck glides in over a block
    out = Out(100);
    EXPECT_NEAR(out[0], 0.0f, 1e-6) << s.why;
    EXPECT_NEAR(out[1], 0.5f * Audio::kDuckedMusic, 1e-4) << s.why;
    s.set(false);
    Engine::Frame(0.02f);
    out = Out(64);
    EXPECT_NEAR(out[0], at, 1e-4) << s.why << ": the effect goes on where it stood";
    EXPECT_NEAR(out[2 * 63 + 1], 0.5f, 1e-4) << s.why;
    at += 0.064f;
  }
}

TEST_F(AudioSourceTest, VolumesMutesAndTheRunsSilenceSetWhatIsHeard) {
  AudioSource& music = Source(Constant(0.5f, 1000), AudioBus::Music, true);
  AudioSource& effect = Source(Constant(0.5f, 1000), AudioBus::Interface, true);
  music.panStereo = 1;
  effect.panStereo = -1;
  music.Play();
  effect.Play();
  struct Case {
    float music, effects;
    bool musicMuted, effectsMuted, silenced;
    float heardMusic, heardEffects;
  };
  // The volume curve is square: half way is a quarter of the amplitude.
  for (const Case& c : {Case{1, 1, false, false, false, 0.5f, 0.5f}, Case{0.5f, 1, false, false, false, 0.125f, 0.5f},
                        Case{1, 0, false, false, false, 0.5f, 0}, Case{1, 1, true, false, false, 0, 0.5f},
                        Case{1, 1, false, true, false, 0.5f, 0}, Case{1, 1, false, false, true, 0, 0}}) {
    Audio::SetVolume(AudioVolume::Music, c.music);
    Audio::SetVolume(AudioVolume::Effects, c.effects);
    Audio::SetMuted(AudioVolume::Music, c.musicMuted);
    Audio::SetMuted(AudioVolume::Effects, c.effectsMuted);
    Audio::SetSilenced(c.silenced);
    Engine::Frame(0.02f);
    Out(64);
    const auto out = Out(8);
    EXPECT_NEAR(out[1], c.heardMusic, 1e-4) << c.music << " " << c.musicMuted << " " << c.silenced;
    EXPECT_NEAR(out[0], c.heardEffects, 1e-4) << c.effects << " " << c.effectsMuted << " " << c.silenced;
  }
}

TEST_F(AudioSourceTest, ASourceStopsBeingHeardWithItsObjectAndFollowsItsSettingsWhilePlaying) {
  AudioSource& engineSound = Source(Constant(0.5f, 1000), AudioBus::Game, true);
  engineSound.panStereo = -1;
  engineSound.Play();
  Engine::Frame(0.02f);
  Out(8);
  engineSound.volume = 0.5f;
  Engine::Frame(0.02f);
  Out(64);
  EXPECT_NEAR(Out(8)[0], 0.25f, 1e-4);
  engineSound.gameObject().SetActive(false);
  EXPECT_FALSE(engineSound.isPlaying());
  Engine::Frame(0.02f);
  Out(8);
  EXPECT_EQ(Out(8)[0], 0.0f);
}

// Heard from the main camera (at the origin, looking down +z): near sounds at full gain,
// farther ones quieter, none past the source's maximum distance; to the camera's right on the
// right.
TEST_F(AudioSourceTest, PlacedSoundsAreQuieterFarFromTheCameraAndOnTheirSide) {
  GameObject& eye = SceneManager::CreateObject("Camera");
  eye.SetTag("MainCamera");
  eye.AddComponent<Camera>();
  AudioSource& sound = Source(Constant(0.5f, 100000), AudioBus::Game, true);
  sound.spatialBlend = 1;
  sound.minDistance = 4;
  sound.maxDistance = 100;
  sound.Play();
  auto heard = [&](Vector3 at) {
    sound.transform().SetPosition(at);
    Engine::Frame(0.02f);
    Out(64);
    const auto out = Out(8);
    return std::pair<float, float>{out[0], out[1]};
  };
  const auto near = heard({0, 0, 2}), mid = heard({0, 0, 20}), far = heard({0, 0, 60}), gone = heard({0, 0, 120});
  const auto right = heard({10, 0, 10}), left = heard({-10, 0, 10});
  EXPECT_NEAR(near.first + near.second, 2 * 0.5f * std::sqrt(0.5f), 1e-3) << "full gain within minDistance";
  EXPECT_LT(mid.first, near.first * 0.4f);
  EXPECT_LT(far.first, mid.first * 0.5f);
  EXPECT_GT(far.first, 0.0f);
  EXPECT_NEAR(gone.first + gone.second, 0.0f, 1e-6) << "past maxDistance";
  EXPECT_GT(right.second, right.first * 2);
  EXPECT_GT(left.first, left.second * 2);
  EXPECT_NEAR(right.first + right.second, left.first + left.second, 1e-4) << "the same distance, the same loudness";
}

// A sound played where it happens, many times over, is not the same sound each time: its pitch
// (and so its length) varies within the spread asked for.
TEST_F(AudioSourceTest, ASoundPlayedAtAPlaceVariesItsPitchWithinTheSpread) {
  const auto clip = AudioClip::Find("countdown");
  ASSERT_NE(clip, nullptr);
  const auto frames = static_cast<double>(clip->samples().size()) * kRate / clip->frequency();
  std::vector<double> lengths;
  for (int i = 0; i < 8; ++i) {
    Audio::PlayAt("countdown", {0, 0, 0}, 1.0f, 0.2f);
    int heard = 0;
    for (int block = 0; block < 20; ++block) {
      const auto out = Out(64);
      for (int f = 0; f < 64; ++f) heard = std::fabs(out[2 * f]) > 1e-6f ? block * 64 + f + 1 : heard;
    }
    lengths.push_back(heard);
    EXPECT_GT(heard, frames / 1.2 - 64) << i;
    EXPECT_LT(heard, frames / 0.8 + 64) << i;
  }
  std::sort(lengths.begin(), lengths.end());
  EXPECT_GT(lengths.back() - lengths.front(), frames * 0.05) << "the plays differ";
}

TEST_F(AudioSourceTest, WithoutADeviceSourcesKeepTheirClockAndNothingIsMixed) {
  Audio::Detach();
  AudioSource& shot = Source(Constant(0.5f, 150), AudioBus::Game, false);
  shot.Play();
  EXPECT_TRUE(shot.isPlaying());
  Engine::RunFor(0.1f, 0.02f);
  EXPECT_TRUE(shot.isPlaying());
  Engine::RunFor(0.1f, 0.02f);
  EXPECT_FALSE(shot.isPlaying()) << "0.15 s of clip";
  EXPECT_EQ(Audio::mixer(), nullptr);
}

}  // namespace
