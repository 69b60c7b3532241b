#pragma once
// The frame everything is drawn on: an SDL surface in memory with SDL's software renderer
// over it. Headless runs write it out as pictures; the window shows it. So a screenshot, the
// window and the benchmark all come from the same drawing code and the same pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Result.h"

struct SDL_Renderer;
struct SDL_Surface;

class SurfaceTarget {
 public:
  // The reason instead when SDL cannot make the surface or its renderer.
  static engine::Result<std::unique_ptr<SurfaceTarget>> Create(int width, int height);
  ~SurfaceTarget();
  SurfaceTarget(const SurfaceTarget&) = delete;
  SurfaceTarget& operator=(const SurfaceTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  // 32-bit ARGB pixels, rows from the top.
  SDL_Surface* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The frame drawn so far as 8-bit RGBA rows from the top.
  bool ReadPixels(std::vector<std::uint8_t>& rgba);

 private:
  SurfaceTarget() = default;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};
