#include "engine/ui/ImageConversion.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace engine {

ImageConversion::Format ImageConversion::Sniff(std::string_view bytes) {
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return Format::Png;
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
      static_cast<unsigned char>(bytes[1]) == 0xd8 && static_cast<unsigned char>(bytes[2]) == 0xff) {
    return Format::Jpeg;
  }
  return Format::Unknown;
}

bool ImageConversion::JpegStructureSane(std::string_view b, bool* reachedEnd) {
  if (reachedEnd) *reachedEnd = false;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  std::size_t i = 2;  // after the start-of-image marker
  bool inScan = false;
  // Huffman tables defined so far, by class (DC, AC) and number: the decoder does not clear its
  // tables, so a scan that names one the file never defined would decode with leftover memory.
  bool defined[2][4] = {};
  while (i < b.size()) {
    if (inScan) {
      // Coded data: a 0xff is stuffed (ff 00), a restart (ff d0..d7) or the next marker.
      if (at(i) != 0xff) {
        ++i;
        continue;
      }
      if (i + 1 >= b.size()) return false;
      const unsigned char next = at(i + 1);
      if (next == 0x00 || (next >= 0xd0 && next <= 0xd7) || next == 0xff) {
        i += next == 0xff ? 1 : 2;
        continue;
      }
      inScan = false;
    }
    if (at(i) != 0xff) return false;
    while (i < b.size() && at(i) == 0xff) ++i;  // fill bytes
    if (i >= b.size()) return false;
    const unsigned char marker = at(i++);
    if (marker == 0xd9) {  // end of image
      if (reachedEnd) *reachedEnd = true;
      return true;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;  // no length
    if (i + 2 > b.size()) return false;
    const std::size_t length = (static_cast<std::size_t>(at(i)) << 8) | at(i + 1);
    if (length < 2 || i + length > b.size()) return false;
    if (marker == 0xc4) {
      std::size_t p = i + 2;
      const std::size_t end = i + length;
      while (p < end) {
        if (p + 17 > end) return false;
        const unsigned char q = at(p);
        if ((q >> 4) > 1 || (q & 15) > 3) return false;
        std::size_t codes = 0;
        for (std::size_t k = 1; k <= 16; ++k) codes += at(p + k);
        if (codes > 256 || p + 17 + codes > end) return false;
        defined[q >> 4][q & 15] = true;
        p += 17 + codes;
      }
    }
    if (marker == 0xda) {
      // Start of scan: components, each with its DC and AC table, then the spectral range.
      const std::size_t components = length >= 3 ? at(i + 2) : 0;
      if (components < 1 || components > 4 || length < 6 + 2 * components) return false;
      const std::size_t range = i + 3 + 2 * components;
      const unsigned char first = at(range), last = at(range + 1), refine = at(range + 2) >> 4;
      for (std::size_t c = 0; c < components; ++c) {
        const unsigned char tables = at(i + 4 + 2 * c);
        const unsigned dc = tables >> 4, ac = tables & 15u;
        if (dc > 3 || ac > 3) return false;
        // A first DC scan reads DC codes; any scan reaching past the DC term reads AC codes.
        if (first == 0 && refine == 0 && !defined[0][dc]) return false;
        if (last > 0 && !defined[1][ac]) return false;
      }
    }
    i += length;
    if (marker == 0xda) inScan = true;
  }
  // Ran out without an end-of-image marker: a cut file, which the decoder reads to its end.
  return true;
}

namespace {

std::uint32_t Be32(std::string_view b, std::size_t i) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 3]));
}

constexpr std::size_t kPngSignature = 8;
constexpr std::size_t kPngFrame = 12;  // length, type and CRC around each chunk's data

}  // namespace

bool ImageConversion::PngStructureSane(std::string_view b) {
  // The decoder reads a chunk's length and type, then its data, then its check value: a chunk
  // whose length and type are there counts, however little follows them.
  constexpr std::size_t kHead = 8;
  std::size_t i = kPngSignature;
  while (i + kHead <= b.size()) {
    const std::uint32_t length = Be32(b, i);
    if (length > b.size() - i - kHead) return false;
    if (b.substr(i + 4, 4) == "IEND") return true;
    i += kPngFrame + length;
  }
  return true;
}

std::optional<std::string> ImageConversion::WithoutEmptyPngData(std::string_view b) {
  // As the decoder reads them: a chunk counts once its length and type are there, even when its
  // check value is cut off.
  constexpr std::size_t kHead = 8;
  std::optional<std::string> out;
  std::size_t copied = 0;  // bytes of `b` already accounted for in `out`
  std::size_t i = kPngSignature;
  while (i + kHead <= b.size()) {
    const std::uint32_t length = Be32(b, i);
    if (length > b.size() - i - kHead) break;  // a cut chunk: left to the decoder as it is
    const std::string_view type = b.substr(i + 4, 4);
    if (length == 0 && type == "IDAT") {
      if (!out) out.emplace();
      out->append(b.substr(copied, i - copied));
      copied = std::min(i + kPngFrame, b.size());
    }
    if (type == "IEND") break;
    i += kPngFrame + length;
  }
  if (out) out->append(b.substr(copied));
  return out;
}

Result<ImageConversion::Size> ImageConversion::Measure(std::string_view bytes) {
  if (bytes.empty()) return Error("empty picture file");
  if (bytes.size() > kMaxEncodedBytes) return Error("picture file too large");
  // stb reads many formats; only the two a creative may be are let through to it.
  const Format format = Sniff(bytes);
  if (format == Format::Unknown) return Error("not a PNG or JPEG picture");
  if (format == Format::Jpeg && !JpegStructureSane(bytes)) return Error("malformed JPEG structure");
  if (format == Format::Png && !PngStructureSane(bytes)) return Error("malformed PNG structure");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int w = 0, h = 0, stored = 0;
  if (stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &stored) == 0) {
    return Error("unreadable picture header");
  }
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels) {
    return Error("picture dimensions out of bounds");
  }
  return Size{w, h};
}

Result<ImageConversion::Pixels> ImageConversion::Decode(std::string_view bytes, int channels, int& width, int& height) {
  const Result<Size> size = Measure(bytes);
  if (!size) return Error(size.error());
  const int w = size->width, h = size->height;
  std::optional<std::string> cleaned;
  if (Sniff(bytes) == Format::Png) cleaned = WithoutEmptyPngData(bytes);
  if (cleaned) bytes = *cleaned;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int stored = 0;
  int dw = 0, dh = 0;
  Pixels pixels(stbi_load_from_memory(data, length, &dw, &dh, &stored, channels), stbi_image_free);
  if (!pixels) return Error("picture data cannot be decoded");
  if (dw != w || dh != h) return Error("picture size changed while decoding");
  width = w;
  height = h;
  return pixels;
}

Result<void> ImageConversion::LoadImage(Texture& texture, std::string_view bytes) {
  int w = 0, h = 0;
  Result<Pixels> pixels = Decode(bytes, 4, w, h);
  if (!pixels) return Error(pixels.error());
  // Decoded rows come top first; textures keep theirs from the bottom up.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    std::memcpy(&flipped[static_cast<std::size_t>(h - 1 - y) * row], pixels->get() + static_cast<std::size_t>(y) * row,
                row);
  }
  texture.width = w;
  texture.height = h;
  texture.pixels = std::move(flipped);
  return {};
}

Result<void> ImageConversion::Decodes(std::string_view bytes) {
  int w = 0, h = 0;
  Result<Pixels> pixels = Decode(bytes, 1, w, h);
  if (!pixels) return Error(pixels.error());
  return {};
}

}  // namespace engine
