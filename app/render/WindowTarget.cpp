#include "app/render/WindowTarget.h"

#include <SDL.h>

#include "app/render/SurfaceTarget.h"
#include "engine/Log.h"

namespace {

// Whether some display shows enough of the rectangle to grab the window by its top.
bool OnSomeDisplay(int x, int y, int width) {
  const int displays = SDL_GetNumVideoDisplays();
  for (int d = 0; d < displays; ++d) {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(d, &bounds) != 0 && SDL_GetDisplayBounds(d, &bounds) != 0) continue;
    const SDL_Rect top{x, y, width, 32};
    SDL_Rect seen;
    if (SDL_IntersectRect(&top, &bounds, &seen) && seen.w >= 64 && seen.h >= 16) return true;
  }
  return false;
}

}  // namespace

engine::Result<std::unique_ptr<WindowTarget>> WindowTarget::Create(const std::string& title, const Placement& p) {
  std::unique_ptr<WindowTarget> target(new WindowTarget());
  const int display = p.display >= 0 && p.display < SDL_GetNumVideoDisplays() ? p.display : 0;
  int x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)), y = x;
  if (p.hasPosition && OnSomeDisplay(p.x, p.y, p.width)) {
    x = p.x;
    y = p.y;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (p.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  target->window_ = SDL_CreateWindow(title.c_str(), x, y, p.width, p.height, flags);
  if (!target->window_) {
    return engine::Error(std::string("cannot open the window: ") + SDL_GetError());
  }
  target->renderer_ = SDL_CreateRenderer(target->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!target->renderer_) target->renderer_ = SDL_CreateRenderer(target->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!target->renderer_) {
    return engine::Error(std::string("cannot make a renderer for the window: ") + SDL_GetError());
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(target->renderer_, &info) == 0) {
    target->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  if (p.fullscreen) target->SetFullscreen(true);
  return target;
}

WindowTarget::~WindowTarget() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

int WindowTarget::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int WindowTarget::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void WindowTarget::Show(const SurfaceTarget& frame) {
  SDL_Surface* s = frame.surface();
  if (!s) return;
  SDL_RenderFlush(frame.renderer());
  if (!texture_ || textureWidth_ != s->w || textureHeight_ != s->h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, s->format->format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    textureWidth_ = s->w;
    textureHeight_ = s->h;
  }
  if (texture_) {
    SDL_UpdateTexture(texture_, nullptr, s->pixels, s->pitch);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  }
  SDL_RenderPresent(renderer_);
}

void WindowTarget::Resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void WindowTarget::Place(std::optional<int> x, std::optional<int> y, int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  if (x && y && OnSomeDisplay(*x, *y, width)) SDL_SetWindowPosition(window_, *x, *y);
}

bool WindowTarget::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    engine::Log::Warning(std::string(on ? "cannot go full screen: " : "cannot leave full screen: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool WindowTarget::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool WindowTarget::maximized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }

bool WindowTarget::minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

void WindowTarget::Geometry(int& x, int& y, int& width, int& height) const {
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
}

int WindowTarget::display() const { return SDL_GetWindowDisplayIndex(window_); }

std::uint32_t WindowTarget::windowId() const { return SDL_GetWindowID(window_); }

float WindowTarget::pixelScaleX() const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  return ww > 0 ? static_cast<float>(width()) / static_cast<float>(ww) : 1.0f;
}

float WindowTarget::pixelScaleY() const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  return wh > 0 ? static_cast<float>(height()) / static_cast<float>(wh) : 1.0f;
}

std::string WindowTarget::rendererName() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
}
