#pragma once
// The size of the screen (the window, or the off-screen target) in pixels. The window or the
// headless runner sets it; canvases lay out against it.

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  // Sizes below one pixel are taken as one, so layouts never divide by zero.
  static void SetSize(int width, int height);

  // Whether anything looks at the frames this run: a window, or pictures written from them.
  // A run that knows nobody does (headless, no pictures) says so, and moving pictures keep
  // their time without decoding their pixels. A fresh engine assumes someone looks.
  static bool watched();
  static void SetWatched(bool watched);

  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;
};

}  // namespace engine
