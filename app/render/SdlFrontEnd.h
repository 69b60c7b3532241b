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

#include "app/render/GlInterface.h"
#include "app/render/SdlInput.h"
#include "app/render/WindowTarget.h"
#include "app/render/WorldView.h"
#include "app/runtime/AppOptions.h"
#include "app/runtime/DisplaySettings.h"
#include "app/runtime/FrontEnd.h"
#include "app/runtime/InputScript.h"
#include "app/runtime/WindowState.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
}  // namespace engine
struct _SDL_Joystick;

class FrameRenderer;
class SdlAudioDevice;
class GlFrameBuilder;
class GlThread;
class SurfaceTarget;

class SdlFrontEnd final : public FrontEnd, public DisplaySettings {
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

  // F11, Alt+Enter, a settings page: kept for the next start at once.
  bool IsFullscreen() const override;
  void SetFullscreen(bool on) override;

  // Where the world is seen from: the main camera, when the scene has one.
  static std::optional<WorldView::View> CameraView();

 private:
  explicit SdlFrontEnd(const AppOptions& options);
  void DrawFrame();
  // Hands the GL frame that DrawFrame filled to the GL thread: shown in the window and/or read
  // back for a picture (then waited for). Where the GL thread has stopped drawing (the context
  // lost), the window goes over to the software renderer.
  void SubmitGlFrame(bool show, bool readBack);
  void FallBackToSoftware(const std::string& reason);
  // The GL thread's time to draw a plain lit ground under the sky at the window's size (ms a
  // frame, a few frames drawn and not shown): what a driver that draws on the processor costs.
  double MeasureGlFrame();
  // Whether the window's picture is out of date: a change in the world in view or in what the
  // interface shows, a window event, or a second since it was last shown.
  bool WindowNeedsFrame();
  bool WriteShot(const std::string& path);
  void WriteReport(const std::string& path);
  void RunScript();
  // Keeps the frame (and the screen the interface lays out on) at the window's size.
  void SyncFrameSize();
  // Whether the event is a full-screen key (F11, Alt+Enter); toggles on its press.
  bool FullscreenKey(const SDL_Event& event);
  // The window as it is now, on top of what was remembered (the windowed size and place stay
  // while it is full screen or maximised).
  WindowState CaptureState();
  // Remembers the window once the player changed it; `now`: without waiting for the next
  // second (a toggle, the end of the run).
  void KeepWindowState(bool now);
  void PadStep(const InputScript::Step& step);
  bool AttachVirtualPad();

  std::unique_ptr<SdlInput> input_ = std::make_unique<SdlInput>();
  engine::Weak<engine::GameObject> navigator_;
  // The remembered window: as read at the start, as last written, and whether the player has
  // changed the window in this run (only then is it written: --window's size is for one run).
  WindowState remembered_;
  WindowState written_;
  WindowState current_;
  std::optional<WindowState> opened_;
  bool windowChanged_ = false;
  std::uint64_t writtenAt_ = 0;
  long beforeFrames_ = 0;
  int settleFrames_ = 0;  // frames after a full-screen change that the window's size is not taken
  bool altHeld_ = false;
  // The scripted virtual pad: its joystick and the buttons a tap lets go in the next frame.
  _SDL_Joystick* virtualPad_ = nullptr;
  std::vector<int> pendingPadUps_;
  std::vector<InputScript::Step> deferredPadSteps_;  // steps of the frame the pad was plugged in
  // Opens the window with the renderer the options ask for: OpenGL unless software is asked
  // for or no context can be made (said once), the software renderer otherwise.
  void OpenWindow(const WindowTarget::Placement& placement);

  AppOptions options_;
  std::unique_ptr<WindowTarget> window_;
  std::unique_ptr<SdlAudioDevice> audio_;  // only a run with a window is heard
  std::unique_ptr<SurfaceTarget> frame_;
  std::unique_ptr<FrameRenderer> renderer_;
  // The GPU renderer: the frame built here from the scene, drawn on the GL thread.
  std::unique_ptr<GlThread> gl_;
  std::unique_ptr<GlFrameBuilder> glBuilder_;
  // The interface as the GPU draws it: built again only when it changed.
  std::unique_ptr<GlInterface> glInterface_;
  InterfaceBatch interfaceBatch_;
  std::uint64_t interfaceSignature_ = 0;
  bool interfaceBuilt_ = false;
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
  // The most a plain frame (MeasureGlFrame) may take on a driver that draws on the processor
  // for the window to be drawn with OpenGL by default. Measured on Mesa's llvmpipe (a shared,
  // busy machine): where the plain frame took 5 to 9 ms (1280x720 on 2 and 4 cores, 1920x1080
  // on 4, 8 and 15) a level was played at 60 frames a second with about 1% of them late or
  // fewer; where it took 14 ms (1920x1080 on 2 cores) nearly every frame was late and the game
  // fell behind the clock, while the software renderer kept up.
  static constexpr double kProcessorGlMilliseconds = 11.0;
  // The window's picture: what it showed, when, and what painting it cost.
  bool windowEvent_ = true;
  std::uint64_t shownSignature_ = 0;
  double shownAt_ = -1;
  // Behind a page that dims the whole world, the world's motion is taken in at this interval
  // (the page itself is still painted as soon as it changes): a result page over a road whose
  // zombies walk on would otherwise be painted every frame for a picture the player hardly sees.
  static constexpr double kCoveredWorldSeconds = 0.5;
  std::uint64_t worldSignature_ = 0;
  double worldTakenAt_ = -1;
  long framesSeen_ = 0;
  long framesShown_ = 0;
  // Frames shown later than a refresh and a half after the one before (while the picture moves).
  long framesLate_ = 0;
  std::chrono::steady_clock::time_point lastShown_{};
  bool shownLastFrame_ = false;
  double paintSeconds_ = 0;
};
