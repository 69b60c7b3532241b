// Sound files: any bytes either read as a clip whose samples are what its header and data say
// (within -1..1, no more frames than the bytes hold) or are refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto header = engine::AudioClip::Parse(bytes, "fuzz", false);
  const auto clip = engine::AudioClip::Parse(bytes, "fuzz", true);
  if (static_cast<bool>(header) != static_cast<bool>(clip)) std::abort();
  if (!clip) {
    if (clip.error().empty()) std::abort();
    return 0;
  }
  const auto& samples = (*clip)->samples();
  if (static_cast<std::int64_t>(samples.size()) != (*clip)->samplesCount() || samples.size() > size ||
      (*header)->samplesCount() != (*clip)->samplesCount() || (*clip)->frequency() <= 0) {
    std::abort();
  }
  for (float s : samples) {
    if (!(s >= -1.0f && s <= 1.0f)) std::abort();
  }
  return 0;
}
