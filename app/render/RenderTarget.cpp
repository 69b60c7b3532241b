/*
 * Copies the whole target into rgba, resized to fit with tightly packed rows, and returns false
 * without a size or renderer.
 */
#include "app/render/RenderTarget.h"

#include <SDL.h>

bool RenderTarget::ReadPixels(std::vector<std::uint8_t>& rgba) {
  const int w = width(), h = height();
  if (w <= 0 || h <= 0 || !renderer()) return false;
  rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  return SDL_RenderReadPixels(renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
}
