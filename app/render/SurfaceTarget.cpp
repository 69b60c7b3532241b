/*
 * Pairs a 32-bit surface with a software renderer that draws straight into its memory. Create
 * makes them in that order and returns an error when either fails. ReadPixels then copies out what
 * has been drawn.
 */
#include "app/render/SurfaceTarget.h"

#include <SDL.h>

engine::Result<std::unique_ptr<SurfaceTarget>> SurfaceTarget::Create(int width, int height) {
  if (width <= 0 || height <= 0) {
    return engine::Error("the frame needs a positive size");
  }
  std::unique_ptr<SurfaceTarget> target(new SurfaceTarget());
  target->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target->surface_) {
    return engine::Error(std::string("cannot make the frame's surface: ") + SDL_GetError());
  }
  target->renderer_ = SDL_CreateSoftwareRenderer(target->surface_);
  if (!target->renderer_) {
    // Leaving here destroys the half-built target, whose destructor frees the surface already
    // made.
    return engine::Error(std::string("cannot make the software renderer: ") + SDL_GetError());
  }
  target->width_ = width;
  target->height_ = height;
  return target;
}

SurfaceTarget::~SurfaceTarget() {
  // The renderer draws on the surface, so it goes first.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool SurfaceTarget::ReadPixels(std::vector<std::uint8_t>& rgba) {
  if (!surface_ || !renderer_) return false;
  // SDL may batch drawing commands; without the flush the latest ones could be missing from the
  // copy.
  SDL_RenderFlush(renderer_);
  rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  return SDL_ConvertPixels(width_, height_, surface_->format->format, surface_->pixels, surface_->pitch,
                           SDL_PIXELFORMAT_RGBA32, rgba.data(), width_ * 4) == 0;
}
