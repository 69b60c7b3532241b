/*
 * Decodes a picture held in memory into four-channel pixels, checking its header first and writing
 * to the texture only once decoding has succeeded.
 */
#include "engine/ImageConversion.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace engine {

bool ImageConversion::LoadImage(Texture& texture, std::span<const std::uint8_t> data) {
  // The decoder takes the length as an int.
  if (data.empty() || data.size() > static_cast<std::size_t>(INT_MAX)) return false;
  const auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
  const int length = static_cast<int>(data.size());
  int w = 0, h = 0, channels = 0;
  // Reading only the header bounds the decoded size before decoding: at most 4096 x 4096 x 4
  // bytes, 64 MiB.
  if (!stbi_info_from_memory(bytes, length, &w, &h, &channels) || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
  if (!pixels) return false;
  texture.width = w;
  texture.height = h;
  texture.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  // Files store the top row first; textures keep the bottom row first.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // With h = 3, file row 0 goes to texture row 2.
    std::memcpy(&texture.pixels[static_cast<std::size_t>(h - 1 - y) * row], pixels + static_cast<std::size_t>(y) * row, row);
  }
  stbi_image_free(pixels);
  return true;
}

}  // namespace engine
