// Downloaded videos: any bytes either give an H.264 track whose samples all lie in the file,
// or a reason; the pictures the decoder then gives stay within the size bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/video/Mp4File.h"
#include "engine/video/VideoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace engine::video;
  constexpr int kMaxSide = 256;  // small, so that a picture the checks let through shows quickly
  MemorySource source(data, size);
  const auto track = ReadMp4VideoTrack(source, kMaxSide);
  if (!track) {
    if (track.error().empty()) std::abort();
    return 0;
  }
  if (track->samples.empty() || track->width > kMaxSide || track->height > kMaxSide || track->timescale == 0)
    std::abort();
  for (const auto& s : track->samples)
    if (s.offset > size || s.size > size - s.offset || s.time < 0) std::abort();

  VideoDecoder decoder;
  if (!decoder.Open(std::make_unique<MemorySource>(data, size), kMaxSide)) return 0;
  engine::Texture picture;
  for (int i = 0; i < 8 && decoder.Receive(); ++i) {
    decoder.FrameTime();
    if (!decoder.Convert(picture) || picture.width > kMaxSide || picture.height > kMaxSide) std::abort();
  }
  return 0;
}
