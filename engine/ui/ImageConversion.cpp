#include "engine/ui/ImageConversion.h"

#include <stb_image.h>

#include <cstring>
#include <memory>

namespace engine {

namespace {

bool Fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

}  // namespace

ImageConversion::Format ImageConversion::Sniff(std::string_view bytes) {
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return Format::Png;
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff && static_cast<unsigned char>(bytes[1]) == 0xd8 &&
      static_cast<unsigned char>(bytes[2]) == 0xff) {
    return Format::Jpeg;
  }
  return Format::Unknown;
}

bool ImageConversion::LoadImage(Texture& texture, std::string_view bytes, std::string* why) {
  if (bytes.empty()) return Fail(why, "empty picture file");
  if (bytes.size() > kMaxEncodedBytes) return Fail(why, "picture file too large");
  // stb reads many formats; only the two a creative may be are let through to it.
  if (Sniff(bytes) == Format::Unknown) return Fail(why, "not a PNG or JPEG picture");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (stbi_info_from_memory(data, length, &w, &h, &channels) == 0) return Fail(why, "unreadable picture header");
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels) {
    return Fail(why, "picture dimensions out of bounds");
  }
  int dw = 0, dh = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(data, length, &dw, &dh, &channels, 4),
                                                    stbi_image_free);
  if (!pixels) return Fail(why, "picture data cannot be decoded");
  if (dw != w || dh != h) return Fail(why, "picture size changed while decoding");
  // Decoded rows come top first; textures keep theirs from the bottom up.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    std::memcpy(&flipped[static_cast<std::size_t>(h - 1 - y) * row], pixels.get() + static_cast<std::size_t>(y) * row, row);
  }
  texture.width = w;
  texture.height = h;
  texture.pixels = std::move(flipped);
  return true;
}

}  // namespace engine
