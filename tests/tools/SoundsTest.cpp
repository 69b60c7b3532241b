// The game's sounds: the shipped files are what the synthesiser makes, every one is heard and
// none is clipped, and the loops repeat without a seam.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/sounds/SoundSynth.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(SoundsTest, TheShippedSoundsAreWhatTheSynthesiserMakesHeardAndUnclipped) {
  const auto sounds = SoundSynth::All();
  ASSERT_FALSE(sounds.empty());
  // Nothing ships in the folder that the synthesiser does not make.
  std::set<std::string> made;
  for (const SoundSynth::Sound& s : sounds) made.insert(s.name + ".wav");
  for (const auto& entry : std::filesystem::directory_iterator(std::string(DEADLANE_ASSET_ROOT) + "/assets/sounds"))
    EXPECT_TRUE(made.count(entry.path().filename().string())) << entry.path() << " is not made by the synthesiser";
  for (const SoundSynth::Sound& s : sounds) {
    SCOPED_TRACE(s.name);
    const std::string shipped = ReadFile(std::string(DEADLANE_ASSET_ROOT) + "/assets/sounds/" + s.name + ".wav");
    // Rebuild them with build/tools/deadlane-sounds assets/sounds when the synthesis changes.
    EXPECT_TRUE(shipped == SoundSynth::Wav(s.samples)) << "assets/sounds/" << s.name << ".wav is out of date";
    double peak = 0, energy = 0;
    for (float v : s.samples) {
      peak = std::max(peak, static_cast<double>(std::fabs(v)));
      energy += static_cast<double>(v) * v;
    }
    const double rms = std::sqrt(energy / static_cast<double>(s.samples.size()));
    EXPECT_LT(peak, 0.9) << "headroom for the mix";
    EXPECT_GT(rms, 0.02) << "audible";
    if (!s.loop) {
      EXPECT_LT(std::fabs(s.samples.back()), 1e-3) << "a one-shot ends on silence";
      continue;
    }
    // The step from the last sample to the first is no larger than the steps inside the loop.
    double largest = 0;
    for (std::size_t i = 1; i < s.samples.size(); ++i)
      largest = std::max(largest, static_cast<double>(std::fabs(s.samples[i] - s.samples[i - 1])));
    EXPECT_LE(std::fabs(s.samples.front() - s.samples.back()), largest * 0.5) << "the seam is heard";
  }
}

TEST(SoundsTest, TheMusicHasBassChordsAndDrumsInTime) {
  for (const auto& s : SoundSynth::All()) {
    if (s.name.rfind("music_", 0) != 0) continue;
    SCOPED_TRACE(s.name);
    // The loudness of each sixteenth of a second: drums make it rise and fall with the beat.
    const int window = SoundSynth::kRate / 16;
    std::vector<double> levels;
    for (std::size_t at = 0; at + window <= s.samples.size(); at += window) {
      double e = 0;
      for (int i = 0; i < window; ++i) e += static_cast<double>(s.samples[at + i]) * s.samples[at + i];
      levels.push_back(std::sqrt(e / window));
    }
    const auto [low, high] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_GT(*high, *low * 1.5) << "a beat";
    EXPECT_GT(*low, 0.01) << "never silent: the chords hold between the beats";
    EXPECT_GT(s.samples.size(), static_cast<std::size_t>(5 * SoundSynth::kRate)) << "a phrase, not a bar";
  }
}

}  // namespace
