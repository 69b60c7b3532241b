#pragma once
// The game's window: resizable, either with an OpenGL 3.3 core context that the GPU renderer
// draws on, or showing a frame drawn off-screen by the software renderer (the same way
// headless pictures are) through an SDL renderer, copied to the window whole. Either waits
// for the display's refresh when the driver offers it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Result.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
class SurfaceTarget;

class WindowTarget {
 public:
  // Where and how the window opens: a size, and either a place (kept only where a display
  // still shows it) or the middle of a display.
  struct Placement {
    int width = 1280, height = 720;
    bool hasPosition = false;
    int x = 0, y = 0;
    int display = 0;  // the display to open on when there is no place (one that is gone: the first)
    bool maximized = false;
    bool fullscreen = false;
  };
  // The reason instead when no window can be opened.
  static engine::Result<std::unique_ptr<WindowTarget>> Create(const std::string& title, const Placement& placement);
  // A window with a current OpenGL 3.3 core context; the reason instead when the system
  // refuses one (then nothing is left open).
  static engine::Result<std::unique_ptr<WindowTarget>> CreateGl(const std::string& title, const Placement& placement);
  ~WindowTarget();
  WindowTarget(const WindowTarget&) = delete;
  WindowTarget& operator=(const WindowTarget&) = delete;

  // The drawable size in pixels (it follows the window).
  int width() const;
  int height() const;
  // Asks for a new window size, as dragging the window's edge would.
  void Resize(int width, int height);
  // Moves (when given a place) and resizes the window.
  void Place(std::optional<int> x, std::optional<int> y, int width, int height);
  // Copies the frame to the window and shows it.
  void Show(const SurfaceTarget& frame);
  // Shows what was drawn on the OpenGL context.
  void Present();
  bool openGl() const { return context_ != nullptr; }
  // The SDL window and its OpenGL context (SDL_GLContext), for the thread that draws on it.
  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }

  // Borderless full screen on the display the window is on; false (with the log saying why)
  // when the system refused.
  bool SetFullscreen(bool on);
  bool fullscreen() const;
  bool maximized() const;
  bool minimized() const;
  // The window's size and place in window coordinates, and the display it is on.
  void Geometry(int& x, int& y, int& width, int& height) const;
  int display() const;

  std::uint32_t windowId() const;
  // Whether showing waits for the display's refresh (frames then need no timer).
  bool vsync() const { return vsync_; }
  // Drawable pixels per window coordinate (above 1 on high-density displays).
  float pixelScaleX() const;
  float pixelScaleY() const;
  std::string rendererName() const;

 private:
  WindowTarget() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  bool vsync_ = false;
};
