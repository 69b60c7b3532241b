#pragma once
// The front end on SDL: the game's window, or an off-screen surface when only pictures (or
// scripted input) are wanted. It feeds SDL's events to the engine's input before each frame,
// draws after it, and writes the screenshots the command line asks for. It is built into the
// window module; the tests link it directly.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/render/WorldView.h"
#include "app/runtime/AppOptions.h"
#include "app/runtime/FrontEnd.h"
#include "app/runtime/InputScript.h"

class FrameRenderer;
class GlRenderer;
class SurfaceTarget;
class WindowTarget;

class SdlFrontEnd final : public FrontEnd {
 public:
  // `headless`: the caller found no display (or was asked for none). nullptr for a headless
  // run that wants no pictures; when the window cannot open, a windowed run falls back to
  // headless and says so in the log.
  static std::unique_ptr<SdlFrontEnd> Create(const AppOptions& options, bool headless);
  ~SdlFrontEnd() override;
  SdlFrontEnd(const SdlFrontEnd&) = delete;
  SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

  bool windowed() const override { return window_ != nullptr; }
  // Whether the window is drawn by the GPU renderer.
  bool drawsWithGl() const { return gl_ != nullptr; }
  bool pacedByDisplay() const override;
  bool BeforeFrame() override;
  void AfterFrame() override;
  void Finish() override;

  // Where the world is seen from: the main camera, when the scene has one.
  static std::optional<WorldView::View> CameraView();

 private:
  explicit SdlFrontEnd(const AppOptions& options);
  void DrawFrame();
  // Whether the window's picture is out of date: a world in view, a change in what the
  // interface shows, a window event, or a second since it was last shown.
  bool WindowNeedsFrame();
  bool WriteShot(const std::string& path);
  void WriteReport(const std::string& path);
  void RunScript();
  // Keeps the frame (and the screen the interface lays out on) at the window's size.
  void SyncFrameSize();
  // Opens the window with the renderer the options ask for: OpenGL unless software is asked
  // for or no context can be made (said once), the software renderer otherwise.
  void OpenWindow();

  AppOptions options_;
  std::unique_ptr<WindowTarget> window_;
  std::unique_ptr<SurfaceTarget> frame_;
  std::unique_ptr<FrameRenderer> renderer_;
  std::unique_ptr<GlRenderer> gl_;
  std::uint64_t layerSignature_ = 0;
  bool layerDrawn_ = false;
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
  static constexpr double kRefreshSeconds = 1.0;
  // The window's picture: what it showed, when, and what painting it cost.
  bool windowEvent_ = true;
  std::uint64_t shownSignature_ = 0;
  double shownAt_ = -1;
  long framesSeen_ = 0;
  long framesShown_ = 0;
  // Frames shown later than a refresh and a half after the one before (while the picture moves).
  long framesLate_ = 0;
  std::chrono::steady_clock::time_point lastShown_{};
  bool shownLastFrame_ = false;
  double paintSeconds_ = 0;
};
