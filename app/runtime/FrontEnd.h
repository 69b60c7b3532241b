#pragma once
// What a run shows and how it takes input: the game's window when there is a display, an
// off-screen surface when only pictures are wanted, or nothing at all for a plain headless
// run. The window and the renderer, and with them SDL and everything it maps (X11, Wayland,
// sound servers, fonts), live in the window module: only a run that shows or draws something
// loads it, and the runner reaches it through this interface alone.

#include <memory>

#include "app/runtime/AppOptions.h"

class FrontEnd {
 public:
  // Sets `front` to what the run shows, or leaves it empty for a run that shows nothing: a
  // plain headless one, or a windowed one that found no display (or could not open its window
  // or load the module), which runs headless and says so in the log. False, with the reason in
  // the log, when the run cannot do what it was asked: pictures or scripted input are wanted
  // and the window module cannot be loaded.
  static bool Open(const AppOptions& options, std::unique_ptr<FrontEnd>& front);

  virtual ~FrontEnd() = default;

  virtual bool windowed() const = 0;
  // Present waits for the display, so frames need no timer.
  virtual bool pacedByDisplay() const = 0;
  // Before each frame: due input steps, window events into the engine's input, the window's
  // size into the screen. False when the window was closed.
  virtual bool BeforeFrame() = 0;
  // After each frame: the window shows it; numbered pictures that are due are written.
  virtual void AfterFrame() = 0;
  // At the end of the run: the last frame's picture and report.
  virtual void Finish() = 0;

  // Whether the system offers a display to open a window on.
  static bool DisplayAvailable();

 protected:
  FrontEnd() = default;
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;
};
