// Writes the game's sounds into a folder (assets/sounds by default).

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/sounds/SoundSynth.h"

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/sounds";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const SoundSynth::Sound& s : SoundSynth::All()) {
    const auto path = dir / (s.name + ".wav");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string wav = SoundSynth::Wav(s.samples);
    out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %.2f s\n", path.c_str(), static_cast<double>(s.samples.size()) / SoundSynth::kRate);
  }
  return 0;
}
