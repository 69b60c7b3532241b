// The game heard: windowed runs under a virtual display with SDL's disk audio driver, which
// writes what the sound card would play to a file (32-bit float stereo), checked for sound
// during play, the music's volume setting, the pause page's quiet and --mute's silence; and a
// run with no sound card at all, which plays on silently and says so once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/FaultServer.h"
#include "tests/support/Program.h"
#include "tests/support/WindowTest.h"

namespace {

constexpr int kRate = 44100;

class SoundProgramTest : public testsupport::WindowTest {
 protected:
  void SetUp() override {
    StartDisplay(800, 600, "deadlane-sound-");
    if (Started()) WithoutStore();
  }

  // A run paced to the wall clock, as the disk driver is: seconds of the file are seconds of
  // the game. `driver` empty: SDL's own choice.
  testsupport::ProgramResult Run(std::vector<std::string> extra, const std::string& driver = "disk") {
    // Drawn by the software renderer: what is heard is the question here, and a loaded machine's
    // software OpenGL would stretch the run's real time past the moments the steps are timed by.
    std::vector<std::string> args = {"--data-dir",  (dir_ / "data").string(), "--window",        "480x270",
                                     "--probe-url", refused_.url("/"),        "--base-data-url", refused_.url("/c"),
                                     "--time-url",  refused_.url("/t"),       "--renderer",      "software"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<std::string> env = WindowEnvironment();
    if (driver.empty()) {
      env.push_back("SDL_AUDIODRIVER");
    } else {
      env.push_back("SDL_AUDIODRIVER=" + driver);
      env.push_back("SDL_DISKAUDIOFILE=" + (dir_ / "out.raw").string());
    }
    return testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args, env);
  }

  std::vector<float> Heard() {
    std::ifstream in(dir_ / "out.raw", std::ios::binary);
    std::vector<float> s;
    float v[2];
    while (in.read(reinterpret_cast<char*>(v), sizeof v)) s.push_back(0.5f * (v[0] + v[1]));
    return s;
  }
  // The loudness of seconds [from, to) of what was heard.
  static double Rms(const std::vector<float>& s, double from, double to) {
    const auto a = static_cast<std::size_t>(from * kRate), b = std::min(s.size(), static_cast<std::size_t>(to * kRate));
    if (b <= a) return 0;
    double e = 0;
    for (std::size_t i = a; i < b; ++i) e += static_cast<double>(s[i]) * s[i];
    return std::sqrt(e / static_cast<double>(b - a));
  }

  testsupport::FaultServer refused_{testsupport::FaultServer::Mode::Refuse};
};

// Where in the device's stream the run asked for a sound: the frame count of its first "sound:
// NAME at frame N" debug line, or -1.
long RequestedAt(const testsupport::ProgramResult& run, const std::string& name) {
  const std::string mark = "sound: " + name + " at frame ";
  for (const std::string& line : run.Lines()) {
    const auto at = line.find(mark);
    if (at != std::string::npos) return std::stol(line.substr(at + mark.size()));
  }
  return -1;
}

// The first frame from `from` on where the sound's high frequencies (sample-to-sample change)
// jump far above what the half second before held: a shot's crack. -1 when there is none.
long OnsetFrom(const std::vector<float>& s, long from, long within) {
  constexpr long kWindow = 64;
  auto hf = [&](long a) {
    double e = 0;
    for (long i = a; i < a + kWindow; ++i)
      e += std::pow(s[static_cast<std::size_t>(i)] - s[static_cast<std::size_t>(i - 1)], 2);
    return e / kWindow;
  };
  std::vector<double> before;
  for (long a = from - kRate / 2; a < from - kWindow; a += kWindow) before.push_back(hf(a));
  std::nth_element(before.begin(), before.begin() + static_cast<long>(before.size() / 2), before.end());
  const double typical = before[before.size() / 2];
  for (long a = from; a + kWindow < from + within && a + kWindow < static_cast<long>(s.size()); a += kWindow / 4) {
    if (hf(a) > 8 * typical + 1e-7) return a;
  }
  return -1;
}

// The pilot plays the level: the road's music, the engine, the countdown and the fight are
// heard; the gun's first shot starts in the block mixed after the frame that fired it, so with
// the device's own block it is heard within 50 ms; the pause control (its click marks the
// moment in the stream) quietens it all: the game's sounds stand still, the music is ducked.
TEST_F(SoundProgramTest, PlayIsHeardAShotAtOnceAndThePausePageQuietensIt) {
  auto result = Run({"--autoplay", "--seconds", "15", "--log-level", "debug", "--inject", "13 click-on PauseButton"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  ASSERT_TRUE(result.Contains("audio device open (disk")) << result.output;
  const auto heard = Heard();
  for (const char* sound : {"music_road", "engine", "countdown", "go", "gunshot", "zombie_death"})
    EXPECT_GE(RequestedAt(result, sound), 0) << sound << " was not played";

  const long shot = RequestedAt(result, "gunshot");
  ASSERT_GT(shot, kRate) << result.output;
  ASSERT_LT(shot, static_cast<long>(heard.size()));
  const long onset = OnsetFrom(heard, shot - kRate / 100, kRate / 10);
  ASSERT_GE(onset, 0) << "no shot heard after the frame that fired";
  constexpr long kDeviceBlock = 512;
  EXPECT_LE(static_cast<double>(onset - shot + kDeviceBlock) / kRate, 0.05) << "the shot was heard late";

  const long paused = RequestedAt(result, "click");
  ASSERT_GT(paused, 2 * kRate) << "the pause control was pressed: " << result.output;
  ASSERT_LT(paused + kRate, static_cast<long>(heard.size())) << "the run went on after the pause";
  const double seconds = static_cast<double>(paused) / kRate;
  const double playing = Rms(heard, seconds - 1.5, seconds - 0.1), quiet = Rms(heard, seconds + 0.3, seconds + 0.9);
  EXPECT_GT(playing, 0.02) << "sound during play";
  EXPECT_GT(quiet, 0.002) << "the ducked music goes on";
  EXPECT_LT(quiet, playing * 0.5) << "the game's sounds stand still with the game";
  for (float v : heard) ASSERT_LE(std::fabs(v), 1.0f);
}

// The menu's music at its default volume, then turned down to nothing on the options page.
TEST_F(SoundProgramTest, TheMusicVolumeSetsHowLoudTheMenuMusicIs) {
  auto loud = Run({"--seconds", "2.5"});
  ASSERT_EQ(loud.exitCode, 0) << loud.output;
  const double before = Rms(Heard(), 1.5, 2.3);
  std::string steps = "0.3 click-on OptionsButton";
  for (int i = 0; i < 8; ++i) steps += "; " + std::to_string(0.5 + 0.08 * i) + " click-on OptionsMusicDown";
  auto quiet = Run({"--seconds", "2.5", "--inject", steps});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
  const double after = Rms(Heard(), 1.5, 2.3);
  EXPECT_GT(before, 0.02) << "the menu music";
  EXPECT_LT(after, before * 0.05) << "turned down to 0";
}

TEST_F(SoundProgramTest, MuteSilencesTheWholeRun) {
  auto result = Run({"--autoplay", "--seconds", "2.5", "--mute"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto heard = Heard();
  ASSERT_GT(heard.size(), static_cast<std::size_t>(kRate)) << "the device still runs";
  float peak = 0;
  for (float v : heard) peak = std::max(peak, std::fabs(v));
  EXPECT_LT(peak, 1e-5f);
}

// A machine with no sound card (this test's, or SDL's driver told there is none): the game plays
// on, silently, and says so in one line.
TEST_F(SoundProgramTest, WithoutASoundCardTheGamePlaysSilentlyAndSaysSoOnce) {
  auto result = Run({"--autoplay", "--seconds", "2"}, "no-such-driver");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::size_t lines = 0;
  for (const std::string& line : result.Lines()) lines += line.find("no audio device") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1u) << result.output;
  EXPECT_TRUE(result.Contains("scene loaded: GamePlay")) << result.output;
  // SDL's own choice on this machine: heard, or the same single line.
  auto own = Run({"--seconds", "1"}, "");
  ASSERT_EQ(own.exitCode, 0) << own.output;
  EXPECT_TRUE(own.Contains("audio device open (") || own.Contains("no audio device (")) << own.output;
}

}  // namespace
