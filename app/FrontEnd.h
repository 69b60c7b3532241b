#pragma once
// What a run shows and how it takes input: the game's window when there is a display, an
// off-screen surface when only pictures are wanted, or nothing at all for a plain headless
// run. It feeds SDL's events to the engine's input before each frame, draws after it, and
// writes the screenshots the command line asks for.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/InputScript.h"
#include "app/render/WorldView.h"

class FrameRenderer;
class SurfaceTarget;
class WindowTarget;

class FrontEnd {
 public:
  // nullptr for a headless run that wants no pictures. Without a display (or when the window
  // cannot open) a windowed run falls back to headless and says so in the log.
  static std::unique_ptr<FrontEnd> Create(const AppOptions& options);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  bool windowed() const { return window_ != nullptr; }
  // Present waits for the display, so frames need no timer.
  bool pacedByDisplay() const;

  // Before each frame: due input steps, SDL events into the engine's input, the window's
  // size into the screen. False when the window was closed.
  bool BeforeFrame();
  // After each frame: the window shows it; numbered pictures that are due are written.
  void AfterFrame();
  // At the end of the run: the last frame's picture and report.
  void Finish();

  // Whether the system offers a display to open a window on.
  static bool DisplayAvailable();
  // Where the world is seen from: the main camera, when the scene has one.
  static std::optional<WorldView::View> CameraView();

 private:
  explicit FrontEnd(const AppOptions& options);
  void DrawFrame();
  bool WriteShot(const std::string& path);
  void WriteReport(const std::string& path);
  void RunScript();
  // Keeps the frame (and the screen the interface lays out on) at the window's size.
  void SyncFrameSize();

  AppOptions options_;
  std::unique_ptr<WindowTarget> window_;
  std::unique_ptr<SurfaceTarget> frame_;
  std::unique_ptr<FrameRenderer> renderer_;
  std::optional<InputScript> script_;
  std::vector<std::uint8_t> pixels_;
  struct Point {
    int x, y;
  };
  std::vector<Point> pendingReleases_;  // a scripted press comes up in the next frame
  std::vector<std::string> pendingKeyUps_;
  struct Drag {
    InputScript::Step step;
    int frame = 0;  // moves made so far
  };
  std::vector<Drag> drags_;  // scripted drags under way, one move per frame
  bool sdlStarted_ = false;
  bool drewThisFrame_ = false;
  int shotNumber_ = 0;
};
