#pragma once
// An off-screen frame: an SDL surface in memory drawn by SDL's software renderer. Needs no
// display and no video driver, so headless runs and benchmarks draw with it.

#include <memory>
#include <string>

#include "app/render/RenderTarget.h"

struct SDL_Surface;

class SurfaceTarget : public RenderTarget {
 public:
  // nullptr (with the reason in error) when SDL cannot make the surface or its renderer.
  static std::unique_ptr<SurfaceTarget> Create(int width, int height, std::string& error);
  ~SurfaceTarget() override;

  SDL_Renderer* renderer() override { return renderer_; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  void Present() override {}

 private:
  SurfaceTarget() = default;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};
