#pragma once
// Where frames are drawn: an SDL renderer of a size in pixels, presented when the frame is
// done. The window and the off-screen surface both draw through SDL's renderer API, so a
// headless screenshot is made by the same drawing code as the window's picture.

#include <cstdint>
#include <vector>

struct SDL_Renderer;

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;

  virtual SDL_Renderer* renderer() = 0;
  // The drawable size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Shows the finished frame (nothing to do off-screen).
  virtual void Present() = 0;

  // The frame drawn so far as 8-bit RGBA rows from the top; read before Present. False when
  // the renderer cannot read its pixels back.
  bool ReadPixels(std::vector<std::uint8_t>& rgba);
};
