#pragma once
// The thread that owns the window's OpenGL context: it takes the frames the main thread fills
// (GlFrame), draws them with the GlRenderer, shows them (a swap that waits for the display's
// refresh waits here) and reads one back when a picture is asked for. A driver that draws on
// the processor does its vertex work and binning on the thread that calls OpenGL: here, not
// on the game's thread.
//
// Hand-over: three frames take turns, one being filled by the main thread, one waiting, one
// being drawn. Submit() waits while one is already waiting (the GL thread has not yet taken
// the last), so the main thread is never more than one frame ahead of the one being drawn:
// a slow driver slows the game's frames instead of piling up frames and latency.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/render/GlFrame.h"
#include "engine/Result.h"

class GlRenderer;
struct SDL_Thread;
struct SDL_Window;

class GlThread {
 public:
  // What the renderer made on the thread found out about the driver.
  struct Settings {
    std::string driver;
    bool software = false;
    int samples = 1;
    int shadowSize = 2048;
  };
  // Frames shown and how long drawing them took (the GL thread's part).
  struct Stats {
    long drawn = 0;
    long shown = 0;
    long late = 0;  // shown more than a refresh and a half after the one before, while moving
    double drawSeconds = 0;
  };
  // Makes the renderer on the thread; the reason instead when it cannot be made there.
  using RendererFactory = std::function<engine::Result<std::unique_ptr<GlRenderer>>()>;

  // Takes `context` (of `window`, current on the calling thread, which lets it go here) to a
  // new thread, makes the renderer there and waits for it. On failure the context is current on
  // the calling thread again and the reason is given.
  static engine::Result<std::unique_ptr<GlThread>> Start(SDL_Window* window, void* context,
                                                         RendererFactory factory = nullptr);
  // Stops the thread: a frame being drawn is finished, one still waiting is not drawn (nothing
  // more is shown at the end); the context is current on the calling thread again, so the
  // window can let it go.
  ~GlThread();
  GlThread(const GlThread&) = delete;
  GlThread& operator=(const GlThread&) = delete;

  const Settings& settings() const { return settings_; }

  // The frame the main thread fills next (its flags reset to: present, no read-back).
  GlFrame& frame() { return *filling_; }
  // Hands the filled frame over (see the hand-over above: waits while one is still waiting).
  // False when the thread has stopped drawing (failed()).
  bool Submit();
  // Waits until every frame handed over has been drawn (and shown when asked).
  bool Wait();
  // The picture of the last frame handed over with `readBack`, after Wait(): RGBA rows from
  // the top; false when none was read.
  bool ReadBack(std::vector<std::uint8_t>& rgba, int& width, int& height);

  // Whether the context was lost or refused on the way; the reason then.
  bool failed() const;
  std::string failure() const;
  Stats stats() const;
  // Counts from nothing again (after frames that are not the game's).
  void ResetStats();

 private:
  GlThread() = default;
  // An SDL thread, so that what SDL keeps for the thread (the current context) goes with it.
  static int Entry(void* self);
  void Run();
  void DrawOne(GlFrame& frame);

  Settings settings_;
  std::unique_ptr<GlRenderer> renderer_;  // made, used and let go on the thread
  SDL_Thread* thread_ = nullptr;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  RendererFactory factory_;
  // When the last frame was shown (the GL thread's own).
  std::chrono::steady_clock::time_point lastShown_{};
  bool shownBefore_ = false;

  // Everything below is shared and guarded by mutex_, but for the frames themselves: a frame is
  // touched only by whoever holds it (filling_: the main thread, drawing_: the GL thread).
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<GlFrame> filling_ = std::make_unique<GlFrame>();
  std::unique_ptr<GlFrame> waiting_ = std::make_unique<GlFrame>();
  std::unique_ptr<GlFrame> drawing_ = std::make_unique<GlFrame>();
  bool hasWaiting_ = false;
  bool started_ = false;
  bool stop_ = false;
  bool failed_ = false;
  std::string failure_;
  std::uint64_t submitted_ = 0;  // sequence of the last frame handed over
  std::uint64_t done_ = 0;       // sequence of the last frame drawn
  Stats stats_;
  std::vector<std::uint8_t> readPixels_;
  int readWidth_ = 0, readHeight_ = 0;
  bool readOk_ = false;
};
