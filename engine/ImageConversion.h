#pragma once
// Picture decoding: PNG, JPEG and the other common formats into an engine texture.

#include <cstdint>
#include <span>

#include "engine/ui/Texture.h"

namespace engine {

class ImageConversion {
 public:
  // Larger pictures are refused rather than decoded (a downloaded file may claim any size).
  static constexpr int kMaxSide = 4096;
  // Replaces the texture's size and pixels with the decoded picture; false (texture
  // untouched) when the bytes are not a picture this decoder reads.
  static bool LoadImage(Texture& texture, std::span<const std::uint8_t> data);
};

}  // namespace engine
