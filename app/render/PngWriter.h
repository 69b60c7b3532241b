#pragma once
// Writes a frame as a PNG file (stb's encoder), replacing any file of that name whole.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Result.h"

class PngWriter {
 public:
  // rgba: width × height pixels of 8-bit RGBA, top row first. Pictures are written opaque.
  static engine::Result<void> Write(const std::string& path, int width, int height,
                                    const std::vector<std::uint8_t>& rgba);
};
