#pragma once
// The inner loops of the rasterizer: a run of 32-bit ARGB pixels set to one colour, or that
// colour blended over them. Built with full optimisation (see app/CMakeLists.txt): they
// write every pixel of every frame.

#include <cstddef>
#include <cstdint>

class PixelSpans {
 public:
  static void Fill(std::uint32_t* pixels, std::size_t count, std::uint32_t argb);
  // pixels = argb × alpha + pixels × (1 − alpha), per channel, alpha 0..255; the result is opaque.
  static void Blend(std::uint32_t* pixels, std::size_t count, std::uint32_t argb, unsigned alpha);
};
