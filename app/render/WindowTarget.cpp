#include "app/render/WindowTarget.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>

#include "app/render/SurfaceTarget.h"
#include "app/render/X11Window.h"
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

// The SDL window where the placement puts it (a place no display shows any more: the middle of
// the display), with the renderer's own flags.
SDL_Window* OpenPlaced(const std::string& title, const WindowTarget::Placement& p, Uint32 extraFlags) {
  const int display = p.display >= 0 && p.display < SDL_GetNumVideoDisplays() ? p.display : 0;
  int x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)), y = x;
  if (p.hasPosition && OnSomeDisplay(p.x, p.y, p.width)) {
    x = p.x;
    y = p.y;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | extraFlags;
  if (p.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  return SDL_CreateWindow(title.c_str(), x, y, p.width, p.height, flags);
}

}  // namespace

engine::Result<std::unique_ptr<WindowTarget>> WindowTarget::Create(const std::string& title, const Placement& p) {
  std::unique_ptr<WindowTarget> target(new WindowTarget());
  target->window_ = OpenPlaced(title, p, 0);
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

engine::Result<std::unique_ptr<WindowTarget>> WindowTarget::CreateGl(const std::string& title, const Placement& p) {
  std::unique_ptr<WindowTarget> target(new WindowTarget());
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // With one sample a frame the renderer draws straight into the window's buffer, which then
  // needs a depth buffer (with more, it draws into multisampled buffers of its own).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  target->window_ = OpenPlaced(title, p, SDL_WINDOW_OPENGL);
  if (!target->window_) return engine::Error(std::string("cannot open an OpenGL window: ") + SDL_GetError());
  target->context_ = SDL_GL_CreateContext(target->window_);
  if (!target->context_) return engine::Error(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
  if (SDL_GL_MakeCurrent(target->window_, target->context_) != 0) {
    return engine::Error(std::string("cannot use the OpenGL context: ") + SDL_GetError());
  }
  // Paced by the display only where a swap really waits for it: some drivers accept the swap
  // interval and return at once (a virtual display has no refresh to wait for).
  if (SDL_GL_SetSwapInterval(1) == 0) {
    const auto started = std::chrono::steady_clock::now();
    glClearColor(0, 0, 0, 1);
    for (int i = 0; i < 3; ++i) {
      glClear(GL_COLOR_BUFFER_BIT);
      SDL_GL_SwapWindow(target->window_);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    target->vsync_ = seconds > 3 * 0.008;
  }
  if (p.fullscreen) target->SetFullscreen(true);
  return target;
}

void WindowTarget::Present() {
  if (context_) SDL_GL_SwapWindow(window_);
}

WindowTarget::~WindowTarget() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

int WindowTarget::width() const {
  int w = 0, h = 0;
  if (context_) {
    SDL_GL_GetDrawableSize(window_, &w, &h);
  } else {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  return w;
}

int WindowTarget::height() const {
  int w = 0, h = 0;
  if (context_) {
    SDL_GL_GetDrawableSize(window_, &w, &h);
  } else {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  }
  return h;
}

void WindowTarget::Show(const SurfaceTarget& frame) {
  SDL_Surface* s = frame.surface();
  if (!s) return;
  // The frame's queued drawing must reach its surface before the pixels are read below.
  SDL_RenderFlush(frame.renderer());
  if (!texture_ || textureWidth_ != s->w || textureHeight_ != s->h) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Using the surface's own format lets the rows be copied without conversion.
    texture_ = SDL_CreateTexture(renderer_, s->format->format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    textureWidth_ = s->w;
    textureHeight_ = s->h;
  }
  if (texture_) {
    SDL_UpdateTexture(texture_, nullptr, s->pixels, s->pitch);
    // Null rectangles stretch the whole frame over the whole output, even when their sizes differ.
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
  // On X11 the request is the window manager's to carry out; where none runs the window would
  // keep its size while SDL reports the display's. A window manager that did carry it out is
  // asked for the same place again.
  if (on) X11Window::CoverDisplay(window_);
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
  // An output 1600 pixels wide in a window 800 wide gives 2; a width of 0 gives 1 and avoids
  // dividing by zero.
  return ww > 0 ? static_cast<float>(width()) / static_cast<float>(ww) : 1.0f;
}

float WindowTarget::pixelScaleY() const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  return wh > 0 ? static_cast<float>(height()) / static_cast<float>(wh) : 1.0f;
}

std::string WindowTarget::rendererName() const {
  if (context_) return "opengl";
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
}
