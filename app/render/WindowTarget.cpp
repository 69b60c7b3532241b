#include "app/render/WindowTarget.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>

#include "app/render/SurfaceTarget.h"

engine::Result<std::unique_ptr<WindowTarget>> WindowTarget::Create(const std::string& title, int width, int height) {
  std::unique_ptr<WindowTarget> target(new WindowTarget());
  target->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
  return target;
}

engine::Result<std::unique_ptr<WindowTarget>> WindowTarget::CreateGl(const std::string& title, int width, int height) {
  std::unique_ptr<WindowTarget> target(new WindowTarget());
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own multisampled buffers; the window's needs no depth.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  target->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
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
  if (context_) return "opengl";
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
}
