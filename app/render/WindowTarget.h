#pragma once
// The game's window: resizable, drawn by an SDL renderer (vsync when the driver offers it,
// SDL's software renderer otherwise). Its drawable size follows the window.

#include <memory>
#include <string>

#include "app/render/RenderTarget.h"

struct SDL_Window;

class WindowTarget : public RenderTarget {
 public:
  // nullptr (with the reason in error) when no window can be opened.
  static std::unique_ptr<WindowTarget> Create(const std::string& title, int width, int height,
                                              std::string& error);
  ~WindowTarget() override;

  SDL_Renderer* renderer() override { return renderer_; }
  int width() const override;
  int height() const override;
  void Present() override;

  SDL_Window* window() const { return window_; }
  std::uint32_t windowId() const;
  // Whether Present waits for the display's refresh (frames then need no timer).
  bool vsync() const { return vsync_; }
  // Drawable pixels per window coordinate (above 1 on high-density displays).
  float pixelScaleX() const;
  float pixelScaleY() const;

 private:
  WindowTarget() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
};
