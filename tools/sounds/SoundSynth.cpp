#include "tools/sounds/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = SoundSynth::kRate;
using Buffer = std::vector<float>;

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// xorshift32: the same noise on every machine.
struct Noise {
  std::uint32_t state;
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

// The usual second-order sections (low-pass, band-pass, high-pass) in direct form I.
struct Biquad {
  enum class Kind { LowPass, BandPass, HighPass };
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  Biquad() = default;
  Biquad(Kind kind, double frequency, double q) { Tune(kind, frequency, q); }
  void Tune(Kind kind, double frequency, double q) {
    const double w = 2 * kPi * std::clamp(frequency, 10.0, kRate * 0.45) / kRate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
    switch (kind) {
      case Kind::LowPass:
        b0 = (1 - c) / 2 / a0;
        b1 = (1 - c) / a0;
        b2 = b0;
        break;
      case Kind::BandPass:
        b0 = alpha / a0;
        b1 = 0;
        b2 = -alpha / a0;
        break;
      case Kind::HighPass:
        b0 = (1 + c) / 2 / a0;
        b1 = -(1 + c) / a0;
        b2 = b0;
        break;
    }
    a1 = -2 * c / a0;
    a2 = (1 - alpha) / a0;
  }
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};
using Kind = Biquad::Kind;

// Band-limited saw and square (polyBLEP): bright without the aliasing a naive ramp has.
double Blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}
struct Osc {
  double phase = 0;
  double Saw(double f) {
    const double dt = f / kRate;
    const double v = 2 * phase - 1 - Blep(phase, dt);
    Advance(dt);
    return v;
  }
  double Square(double f) {
    const double dt = f / kRate;
    double v = phase < 0.5 ? 1 : -1;
    v += Blep(phase, dt);
    v -= Blep(std::fmod(phase + 0.5, 1.0), dt);
    Advance(dt);
    return v;
  }
  double Sine(double f) {
    const double v = std::sin(2 * kPi * phase);
    Advance(f / kRate);
    return v;
  }
  void Advance(double dt) {
    phase += dt;
    phase -= std::floor(phase);
  }
};

double Decay(double t, double tau) { return t < 0 ? 0 : std::exp(-t / tau); }
// Rises over `attack`, holds, falls over `release` to end at `length`.
double Envelope(double t, double attack, double release, double length) {
  if (t < 0 || t >= length) return 0;
  double g = 1;
  if (t < attack) g = t / attack;
  if (t > length - release) g = std::min(g, (length - t) / release);
  return g;
}

// Peak to `peak`, and the last few milliseconds faded so a one-shot ends on silence.
Buffer Finish(Buffer b, double peak, bool fadeEnd = true) {
  float top = 0;
  for (float s : b) top = std::max(top, std::fabs(s));
  if (top > 0) {
    const auto gain = static_cast<float>(peak / top);
    for (float& s : b) s *= gain;
  }
  if (fadeEnd) {
    const int fade = std::min<int>(Samples(0.004), static_cast<int>(b.size()));
    for (int i = 0; i < fade; ++i)
      b[b.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  return b;
}

// A voice: a buzzing source through three formant filters that move from one vowel to another.
struct Vowel {
  double f1, f2, f3;
};
Buffer Voice(double seconds, const std::function<double(double)>& pitch, Vowel from, Vowel to, double breath,
             double fry, std::uint32_t seed, const std::function<double(double)>& amp) {
  Buffer out(static_cast<std::size_t>(Samples(seconds)));
  Noise noise(seed);
  Osc source, flutter;
  Biquad f1, f2, f3;
  double jitter = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate, k = t / seconds;
    if (i % 32 == 0) {
      const auto mix = [k](double a, double b) { return a + (b - a) * k; };
      f1.Tune(Kind::BandPass, mix(from.f1, to.f1), 6);
      f2.Tune(Kind::BandPass, mix(from.f2, to.f2), 8);
      f3.Tune(Kind::BandPass, mix(from.f3, to.f3), 10);
    }
    jitter = jitter * 0.995 + noise.Next() * 0.005;
    const double f0 = pitch(t) * (1 + jitter * 2);
    double x = source.Saw(f0) * (1 - fry + fry * (0.5 + 0.5 * flutter.Sine(31))) + noise.Next() * breath;
    const double y = f1(x) * 1.0 + f2(x) * 0.6 + f3(x) * 0.25;
    out[i] = static_cast<float>(y * amp(t));
  }
  return out;
}

void Add(Buffer& to, const Buffer& from, int at, double gain = 1) {
  for (std::size_t i = 0; i < from.size(); ++i) {
    const std::size_t j = static_cast<std::size_t>(at) + i;
    if (j < to.size()) to[j] += static_cast<float>(from[i] * gain);
  }
}

// ---- effects

Buffer Gunshot() {
  Buffer b(static_cast<std::size_t>(Samples(0.32)));
  Noise n(11);
  Biquad body(Kind::LowPass, 5000, 0.8);
  Osc thump;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (i % 16 == 0) body.Tune(Kind::LowPass, 700 + 5500 * Decay(t, 0.03), 0.9);
    const double crack = n.Next() * (t < 0.004 ? 1.0 : 0.0);
    const double blast = body(n.Next()) * (Decay(t, 0.035) + 0.2 * Decay(t, 0.14));
    const double low = thump.Sine(55 + 140 * Decay(t, 0.025)) * Decay(t, 0.06);
    b[i] = static_cast<float>(crack * 0.5 + blast * 1.2 + low * 0.9);
  }
  return Finish(b, 0.7);
}

// One second of the engine at idle revs (50 firings a second), periodic so it loops without
// a seam; its pitch is raised with the car's speed.
Buffer Engine() {
  const int period = Samples(1.0);
  Noise n(21);
  Buffer grit(static_cast<std::size_t>(period));
  for (float& s : grit) s = static_cast<float>(n.Next());
  Biquad lp(Kind::LowPass, 900, 0.7), rumble(Kind::LowPass, 180, 0.9);
  Buffer out(static_cast<std::size_t>(period));
  // Two periods through the filters; the second is the loop, its filter state already settled.
  for (int i = 0; i < 2 * period; ++i) {
    const int j = i % period;
    const double t = static_cast<double>(j) / kRate;
    const double firing = std::fmod(t * 50, 1.0);
    const double pulse = std::exp(-firing * 7) * std::sin(2 * kPi * firing * 2.0);
    const double sub = std::sin(2 * kPi * 25 * t) * 0.5 + std::sin(2 * kPi * 50 * t) * 0.35;
    const double x = lp(pulse * 0.9 + grit[static_cast<std::size_t>(j)] * 0.25 * (0.4 + std::exp(-firing * 5)));
    const double y = x + rumble(sub);
    if (i >= period) out[static_cast<std::size_t>(j)] = static_cast<float>(y);
  }
  return Finish(out, 0.5, false);
}

Buffer Brake() {
  const double length = 0.9;
  Buffer b(static_cast<std::size_t>(Samples(length)));
  Noise n(31);
  Biquad hiss(Kind::BandPass, 3200, 3), rub(Kind::LowPass, 400, 0.7);
  Osc squeal, squeal2, wobble;
  double rough = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    rough = rough * 0.999 + n.Next() * 0.001;
    const double f = 1900 * (1 + 0.012 * wobble.Sine(9) + rough * 0.3) * (1 - 0.05 * t);
    const double tone = squeal.Sine(f) + 0.3 * squeal2.Sine(2 * f);
    const double env = Envelope(t, 0.04, 0.3, length);
    b[i] = static_cast<float>(
        env * (0.45 * tone * (0.7 + 0.3 * std::sin(2 * kPi * 13 * t)) + 1.4 * hiss(n.Next()) + 0.5 * rub(n.Next())));
  }
  return Finish(b, 0.5);
}

Buffer Groan() {
  const double length = 1.3;
  Buffer b = Voice(
      length, [](double t) { return 88 + 9 * std::sin(2 * kPi * 2.7 * t) - 14 * t; }, {330, 760, 2300},
      {680, 1100, 2450}, 0.25, 0.5, 41, [length](double t) { return Envelope(t, 0.18, 0.45, length); });
  return Finish(b, 0.55);
}

Buffer ZombieDeath() {
  const double length = 0.95;
  Buffer b = Voice(
      length, [](double t) { return t < 0.25 ? 120 + 420 * t : std::max(60.0, 225 - 190 * (t - 0.25)); },
      {700, 1150, 2600}, {400, 800, 2300}, 0.35, 0.35, 43,
      [length](double t) { return Envelope(t, 0.02, 0.5, length); });
  Noise n(44);
  Biquad splat(Kind::LowPass, 1300, 0.8);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] += static_cast<float>(splat(n.Next()) * Decay(t, 0.06) * 1.5);
  }
  return Finish(b, 0.6);
}

Buffer Thud(double seconds, double from, double to, double tau, std::uint32_t seed, double crunch) {
  Buffer b(static_cast<std::size_t>(Samples(seconds)));
  Noise n(seed);
  Osc body;
  Biquad grit(Kind::BandPass, 1400, 1.0), wet(Kind::LowPass, 800, 0.7);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = to + (from - to) * Decay(t, 0.04);
    const double crack = n.Next() > 0.93 ? n.Next() : 0.0;  // sparse breaking
    b[i] = static_cast<float>(body.Sine(f) * Decay(t, tau) + crunch * grit(crack * 6) * Decay(t, 0.12) +
                              0.8 * wet(n.Next()) * Decay(t, 0.09));
  }
  return b;
}

Buffer CarHit() { return Finish(Thud(0.45, 110, 42, 0.09, 51, 1.0), 0.75); }

Buffer CivilianHit() {
  Buffer b = Thud(0.55, 130, 60, 0.07, 61, 0.4);
  const Buffer oof = Voice(
      0.3, [](double t) { return 210 - 150 * t; }, {600, 1200, 2600}, {520, 1000, 2500}, 0.15, 0.0, 62,
      [](double t) { return Envelope(t, 0.015, 0.18, 0.3); });
  Add(b, oof, Samples(0.03), 1.6);
  return Finish(b, 0.65);
}

// A plucked bell-like note: a sine with a touch of its overtones, struck and dying away.
void Pluck(Buffer& b, double at, double f, double tau, double gain, double bright = 0.25) {
  const int start = Samples(at);
  const int length = std::min<int>(Samples(tau * 6), static_cast<int>(b.size()) - start);
  Osc a, c, d;
  for (int i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double attack = std::min(1.0, t / 0.004);
    const double v = a.Sine(f) + bright * c.Sine(2 * f) * Decay(t, tau * 0.4) +
                     bright * 0.5 * d.Sine(3.01 * f) * Decay(t, tau * 0.25);
    b[static_cast<std::size_t>(start + i)] += static_cast<float>(gain * attack * Decay(t, tau) * v);
  }
}

Buffer Pickup() {
  Buffer b(static_cast<std::size_t>(Samples(0.45)));
  Pluck(b, 0.0, Midi(88), 0.05, 0.8, 0.4);
  Pluck(b, 0.06, Midi(91), 0.05, 0.8, 0.4);
  Pluck(b, 0.12, Midi(96), 0.12, 0.9, 0.4);
  return Finish(b, 0.6);
}

Buffer Crash() {
  const double length = 1.7;
  Buffer b(static_cast<std::size_t>(Samples(length)));
  Noise n(71);
  Biquad impact(Kind::LowPass, 4500, 0.7), glass(Kind::HighPass, 4500, 0.9), rattle(Kind::BandPass, 900, 1.2);
  Osc boom;
  const double partials[] = {317, 529, 781, 1093, 1471, 2011};
  Osc metal[6];
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 1.3 * impact(n.Next()) * (Decay(t, 0.09) + 0.15 * Decay(t, 0.5));
    v += 1.1 * boom.Sine(34 + 50 * Decay(t, 0.08)) * Decay(t, 0.3);
    for (int k = 0; k < 6; ++k) v += 0.12 * metal[k].Sine(partials[k]) * Decay(t, 0.7 - 0.09 * k);
    const double tinkle = n.Next() > 0.985 ? n.Next() : 0.0;
    v += 0.9 * glass(tinkle * 4) * Envelope(t, 0.03, 0.4, 0.9);
    v += 0.7 * rattle(n.Next()) * Decay(t - 0.05, 0.25) * (0.5 + 0.5 * std::sin(2 * kPi * 23 * t));
    b[i] = static_cast<float>(v);
  }
  return Finish(b, 0.85);
}

Buffer Beep(double f, double seconds, double hold) {
  Buffer b(static_cast<std::size_t>(Samples(seconds)));
  Osc a, c;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] = static_cast<float>(Envelope(t, 0.004, seconds - hold, seconds) * (a.Sine(f) + 0.25 * c.Sine(2 * f)));
  }
  return b;
}

Buffer CountdownBeep() { return Finish(Beep(880, 0.2, 0.08), 0.5); }

Buffer Go() {
  Buffer b = Beep(Midi(88), 0.6, 0.25);
  Add(b, Beep(Midi(93), 0.6, 0.25), 0, 0.8);
  return Finish(b, 0.55);
}

Buffer LevelComplete() {
  Buffer b(static_cast<std::size_t>(Samples(2.0)));
  const int notes[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) Pluck(b, 0.12 * k, Midi(notes[k]), 0.18, 0.6, 0.35);
  for (int note : {72, 76, 79, 84}) Pluck(b, 0.55, Midi(note), 0.45, 0.35, 0.3);
  Pluck(b, 0.55, Midi(48), 0.5, 0.6, 0.1);
  return Finish(b, 0.65);
}

Buffer LevelFailed() {
  Buffer b(static_cast<std::size_t>(Samples(2.2)));
  const int notes[] = {67, 66, 65, 64};
  const double at[] = {0.0, 0.33, 0.66, 0.99};
  const double len[] = {0.3, 0.3, 0.3, 1.15};
  for (int k = 0; k < 4; ++k) {
    Osc o, vib;
    Biquad wah(Kind::LowPass, 600, 3);
    const int start = Samples(at[k]);
    for (int i = 0; i < Samples(len[k]); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double depth = k == 3 ? 0.012 * std::min(1.0, t / 0.3) : 0.0;
      const double f = Midi(notes[k] - 12) * (1 + depth * vib.Sine(5.5));
      if (i % 16 == 0) wah.Tune(Kind::LowPass, 350 + 1300 * std::sin(kPi * std::min(1.0, t / len[k])), 4);
      b[static_cast<std::size_t>(start + i)] += static_cast<float>(wah(o.Square(f)) * Envelope(t, 0.02, 0.1, len[k]));
    }
  }
  return Finish(b, 0.6);
}

Buffer Click() {
  Buffer b(static_cast<std::size_t>(Samples(0.06)));
  Noise n(81);
  Biquad hp(Kind::HighPass, 2000, 0.7);
  Osc a;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[i] = static_cast<float>(a.Sine(1700) * Decay(t, 0.008) + 0.6 * hp(n.Next()) * Decay(t, 0.0015));
  }
  return Finish(b, 0.45);
}

// ---- music: a small sequencer. Every part is rendered over two turns of the loop and the
// second turn kept, so whatever rings over the loop's end (a pad's release, a bass note) is
// heard again at its start: the loop has no seam.

struct Song {
  double bpm;
  int beats;
  int Length() const { return Samples(beats * 60.0 / bpm); }
  // A beat's position in samples within two turns; fractional beats round to the sample.
  int At(double beat) const { return static_cast<int>(std::lround(beat * Length() / beats)); }
  double BeatSeconds() const { return 60.0 / bpm; }
};

void Kick(Buffer& b, int at, double gain) {
  Osc o;
  for (int i = 0; i < Samples(0.35) && at + i < static_cast<int>(b.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[static_cast<std::size_t>(at + i)] += static_cast<float>(gain * o.Sine(45 + 90 * Decay(t, 0.03)) * Decay(t, 0.12));
  }
}
void Snare(Buffer& b, int at, double gain, Noise& n) {
  Biquad bp(Kind::BandPass, 1800, 0.8);
  Osc o;
  for (int i = 0; i < Samples(0.2) && at + i < static_cast<int>(b.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[static_cast<std::size_t>(at + i)] +=
        static_cast<float>(gain * (1.5 * bp(n.Next()) * Decay(t, 0.05) + 0.4 * o.Sine(190) * Decay(t, 0.03)));
  }
}
void Hat(Buffer& b, int at, double gain, double tau, Noise& n) {
  Biquad hp(Kind::HighPass, 7000, 0.8);
  for (int i = 0; i < Samples(tau * 5) && at + i < static_cast<int>(b.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    b[static_cast<std::size_t>(at + i)] += static_cast<float>(gain * hp(n.Next()) * Decay(t, tau));
  }
}
// A saw note through a low-pass whose cutoff opens at the note's start and closes after.
void SawNote(Buffer& b, int at, double seconds, double f, double gain, double cutoff, double open, double attack,
             double release, double detune = 0) {
  Osc o1, o2;
  o2.phase = 0.37;
  Biquad lp(Kind::LowPass, cutoff, 0.9);
  const int length = Samples(seconds + release);
  for (int i = 0; i < length && at + i < static_cast<int>(b.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (i % 32 == 0) lp.Tune(Kind::LowPass, cutoff + open * Decay(t, 0.12), 0.9);
    double env = std::min(1.0, t / attack);
    if (t > seconds) env *= std::max(0.0, 1 - (t - seconds) / release);
    const double v = detune > 0 ? 0.5 * (o1.Saw(f * (1 + detune)) + o2.Saw(f * (1 - detune))) : o1.Saw(f);
    b[static_cast<std::size_t>(at + i)] += static_cast<float>(gain * env * lp(v));
  }
}

Buffer Fold(const Buffer& twoTurns, int length) {
  return Buffer(twoTurns.begin() + length, twoTurns.begin() + 2 * length);
}

Buffer MenuMusic() {
  const Song song{96, 16};
  const int L = song.Length();
  Buffer b(static_cast<std::size_t>(2 * L));
  Noise n(91);
  const double beat = song.BeatSeconds();
  // Am, F, C, G: a bar each.
  const int roots[] = {57, 53, 48, 55};
  const int chords[4][3] = {{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}};
  for (int turn = 0; turn < 2; ++turn) {
    const double base = turn * 16.0;
    for (int bar = 0; bar < 4; ++bar) {
      const double b0 = base + bar * 4;
      for (int note : chords[bar]) SawNote(b, song.At(b0), 4 * beat, Midi(note), 0.10, 900, 300, 0.4, 0.6, 0.004);
      const double bassBeats[] = {0, 1.5, 2, 3.5};
      const double bassLen[] = {1.4, 0.45, 1.4, 0.45};
      for (int k = 0; k < 4; ++k)
        SawNote(b, song.At(b0 + bassBeats[k]), bassLen[k] * beat, Midi(roots[bar] - 12), 0.32, 260, 500, 0.005, 0.08);
      // An arpeggio an octave up, eighth notes.
      const int arp[] = {0, 1, 2, 1, 0, 2, 1, 2};
      for (int k = 0; k < 8; ++k)
        Pluck(b, song.At(b0 + 0.5 * k) / kRate, Midi(chords[bar][arp[k]] + 12), 0.16, 0.16, 0.3);
      Kick(b, song.At(b0), 0.55);
      Kick(b, song.At(b0 + 2.5), 0.4);
      Snare(b, song.At(b0 + 1), 0.22, n);
      Snare(b, song.At(b0 + 3), 0.22, n);
      for (int k = 0; k < 8; ++k) Hat(b, song.At(b0 + 0.5 * k), k % 2 ? 0.10 : 0.16, 0.025, n);
    }
  }
  // The first turn's start has nothing ringing into it; the second's has the first's tail.
  Buffer loop = Fold(b, L);
  return Finish(loop, 0.7, false);
}

Buffer RoadMusic() {
  const Song song{132, 16};
  const int L = song.Length();
  Buffer b(static_cast<std::size_t>(2 * L));
  Noise n(101);
  const double beat = song.BeatSeconds();
  // Em, C, G, D.
  const int roots[] = {52, 48, 55, 50};
  const int riff[] = {64, 67, 71, 67, 69, 67, 64, 62};
  for (int turn = 0; turn < 2; ++turn) {
    const double base = turn * 16.0;
    for (int bar = 0; bar < 4; ++bar) {
      const double b0 = base + bar * 4;
      const int r = roots[bar];
      // Driving eighth-note bass with an octave jump on the off-beats.
      for (int k = 0; k < 8; ++k)
        SawNote(b, song.At(b0 + 0.5 * k), 0.42 * beat, Midi(r - 12 + (k % 4 == 3 ? 12 : 0)), 0.3, 300, 900, 0.003,
                0.03);
      // Power-chord stabs: root, fifth, octave.
      for (double at : {0.0, 1.5, 3.0})
        for (int iv : {0, 7, 12})
          SawNote(b, song.At(b0 + at), 0.35 * beat, Midi(r + iv), 0.09, 1200, 1800, 0.004, 0.1, 0.003);
      // A lead riff in the second and fourth bars.
      if (bar % 2 == 1)
        for (int k = 0; k < 8; ++k)
          Pluck(b, song.At(b0 + 0.5 * k) / kRate, Midi(riff[k] + (bar == 3 ? 2 : 0)), 0.12, 0.2, 0.5);
      for (int k = 0; k < 4; ++k) Kick(b, song.At(b0 + k), 0.7);
      Snare(b, song.At(b0 + 1), 0.45, n);
      Snare(b, song.At(b0 + 3), 0.45, n);
      if (bar == 3) Snare(b, song.At(b0 + 3.5), 0.3, n);
      for (int k = 0; k < 8; ++k) Hat(b, song.At(b0 + 0.5 * k), k % 2 ? 0.2 : 0.1, k % 2 ? 0.06 : 0.02, n);
    }
  }
  Buffer loop = Fold(b, L);
  return Finish(loop, 0.7, false);
}

void PutU32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::vector<SoundSynth::Sound> SoundSynth::All() {
  return {
      {"gunshot", false, Gunshot()},
      {"engine", true, Engine()},
      {"brake", false, Brake()},
      {"zombie_groan", false, Groan()},
      {"zombie_death", false, ZombieDeath()},
      {"car_hit_zombie", false, CarHit()},
      {"civilian_hit", false, CivilianHit()},
      {"pickup", false, Pickup()},
      {"crash", false, Crash()},
      {"countdown", false, CountdownBeep()},
      {"go", false, Go()},
      {"level_complete", false, LevelComplete()},
      {"level_failed", false, LevelFailed()},
      {"click", false, Click()},
      {"music_menu", true, MenuMusic()},
      {"music_road", true, RoadMusic()},
  };
}

std::string SoundSynth::Wav(const std::vector<float>& samples) {
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string s;
  s.reserve(44 + bytes);
  s += "RIFF";
  PutU32(s, 36 + bytes);
  s += "WAVEfmt ";
  PutU32(s, 16);
  PutU16(s, 1);  // PCM
  PutU16(s, 1);  // mono
  PutU32(s, kRate);
  PutU32(s, kRate * 2);
  PutU16(s, 2);
  PutU16(s, 16);
  s += "data";
  PutU32(s, bytes);
  for (float v : samples) {
    const long q = std::lround(std::clamp(static_cast<double>(v), -1.0, 1.0) * 32767.0);
    PutU16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
  }
  return s;
}
