#pragma once
// A PNG file read back for checks: its size, pixels and how much they vary; and a large picture
// in a small PNG, made here.

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A side x side PNG of 16-bit RGBA pixels, all clear: its deflate stream is one zero byte and
// then copies of it (about 850 KB at 4096x4096), while decoding it takes hundreds of megabytes.
inline std::string UniformPng16(std::uint32_t side) {
  const std::uint64_t raw = std::uint64_t{side} * (1 + std::uint64_t{side} * 8);  // a filter byte a row
  std::string deflate;
  std::uint32_t bits = 0;
  int count = 0;
  const auto put = [&](std::uint32_t value, int length) {  // least significant bit first
    bits |= value << count;
    count += length;
    for (; count >= 8; count -= 8, bits >>= 8) deflate.push_back(static_cast<char>(bits & 0xff));
  };
  const auto code = [&](std::uint32_t value, int length) {  // Huffman codes go most significant bit first
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((value >> i) & 1u) << (length - 1 - i);
    put(reversed, length);
  };
  put(1, 1);      // the last block
  put(1, 2);      // of the fixed codes
  code(0x30, 8);  // the literal 0
  std::uint64_t left = raw - 1;
  for (; left >= 258; left -= 258) {
    code(0xc5, 8);  // length 258
    code(0, 5);     // distance 1
  }
  for (; left > 0; --left) code(0x30, 8);
  code(0, 7);  // end of block
  if (count > 0) deflate.push_back(static_cast<char>(bits & 0xff));
  const std::uint32_t adler = static_cast<std::uint32_t>(raw % 65521) << 16 | 1u;  // of zeros only

  const auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  const auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : body) crc = table[(crc ^ c) & 0xffu] ^ (crc >> 8);
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc ^ 0xffffffffu);
  };
  const std::string header = be32(side) + be32(side) + std::string{16, 6, 0, 0, 0};  // 16-bit RGBA
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
         chunk("IDAT", std::string("\x78\x01", 2) + deflate + be32(adler)) + chunk("IEND", "");
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top

  static std::optional<Picture> Load(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return p;
  }

  // Channel c (0 red, 1 green, 2 blue) of the pixel at x, y (from the top-left).
  int At(int x, int y, int c) const {
    return rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 +
                static_cast<std::size_t>(c)];
  }

  // The standard deviation of the pixels' brightness: near 0 for a blank picture.
  double BrightnessSpread() const {
    double sum = 0, sum2 = 0;
    const std::size_t n = rgba.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
      double b = (rgba[i * 4] + rgba[i * 4 + 1] + rgba[i * 4 + 2]) / 3.0;
      sum += b;
      sum2 += b * b;
    }
    if (n == 0) return 0;
    double mean = sum / static_cast<double>(n);
    return std::sqrt(std::max(0.0, sum2 / static_cast<double>(n) - mean * mean));
  }

  // How many distinct colours the picture holds (a picture of one page has many).
  std::size_t DistinctColours() const {
    std::vector<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4 * 7) {
      seen.push_back(static_cast<std::uint32_t>(rgba[i]) << 16 | static_cast<std::uint32_t>(rgba[i + 1]) << 8 |
                     rgba[i + 2]);
    }
    std::sort(seen.begin(), seen.end());
    return static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
  }
};

}  // namespace testsupport
