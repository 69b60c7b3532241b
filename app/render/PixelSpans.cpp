/*
 * Sets or blends a run of pixels; the caller must keep the run inside the surface.
 */
#include "app/render/PixelSpans.h"

void PixelSpans::Fill(std::uint32_t* pixels, std::size_t count, std::uint32_t argb) {
  for (std::size_t i = 0; i < count; ++i) pixels[i] = argb;
}

void PixelSpans::Blend(std::uint32_t* pixels, std::size_t count, std::uint32_t argb, unsigned alpha) {
  const std::uint32_t a = alpha, na = 255 - alpha;
  // Red and blue share one word: a channel peaks at 255 × 255 + 128 = 65153, below 65536, so
  // nothing carries into its neighbour.
  const std::uint32_t srb = (argb & 0x00FF00FFu) * a, sg = (argb & 0x0000FF00u) * a;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t d = pixels[i];
    const std::uint32_t rb = ((d & 0x00FF00FFu) * na + srb + 0x00800080u) >> 8;
    const std::uint32_t g = ((d & 0x0000FF00u) * na + sg + 0x00008000u) >> 8;
    pixels[i] = 0xFF000000u | (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
  }
}
