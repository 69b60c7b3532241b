#include "app/render/GlThread.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <utility>

#include "app/render/GlRenderer.h"

namespace {

// The error OpenGL 4.5 and KHR_robustness give once the context is gone.
constexpr GLenum kContextLost = 0x0507;

}  // namespace

engine::Result<std::unique_ptr<GlThread>> GlThread::Start(SDL_Window* window, void* context, RendererFactory factory) {
  std::unique_ptr<GlThread> gl(new GlThread());
  gl->window_ = window;
  gl->context_ = context;
  gl->factory_ = std::move(factory);
  // A context is current on one thread at a time: this one lets it go first.
  SDL_GL_MakeCurrent(window, nullptr);
  gl->thread_ = SDL_CreateThread(&GlThread::Entry, "deadlane-gl", gl.get());
  if (!gl->thread_) {
    const std::string reason = std::string("cannot start the drawing thread: ") + SDL_GetError();
    SDL_GL_MakeCurrent(window, context);
    gl->window_ = nullptr;
    return engine::Error(reason);
  }
  std::string reason;
  {
    std::unique_lock lock(gl->mutex_);
    gl->changed_.wait(lock, [&] { return gl->started_; });
    if (gl->failed_) reason = gl->failure_;
  }
  if (!reason.empty()) {
    gl.reset();  // joins, and the context is current here again
    return engine::Error(reason);
  }
  return gl;
}

GlThread::~GlThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_) SDL_WaitThread(thread_, nullptr);
  if (window_ && context_) SDL_GL_MakeCurrent(window_, context_);
}

int GlThread::Entry(void* self) {
  static_cast<GlThread*>(self)->Run();
  return 0;
}

void GlThread::Run() {
  SDL_Window* window = window_;
  void* context = context_;
  RendererFactory factory = std::move(factory_);
  std::string error;
  if (SDL_GL_MakeCurrent(window, context) != 0) {
    error = std::string("cannot use the OpenGL context on the drawing thread: ") + SDL_GetError();
  } else {
    auto made = factory ? factory() : GlRenderer::Create();
    if (made) {
      renderer_ = std::move(made).value();
      settings_.driver = GlRenderer::DriverName();
      settings_.software = renderer_->softwareDriver();
      settings_.samples = renderer_->samples();
      settings_.shadowSize = renderer_->shadowSize();
    } else {
      error = made.error();
    }
  }
  {
    std::lock_guard lock(mutex_);
    started_ = true;
    failed_ = !renderer_;
    failure_ = error;
  }
  changed_.notify_all();

  while (renderer_) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || hasWaiting_; });
      // At the end a frame still waiting is not drawn: the window is about to go.
      if (stop_) break;
      std::swap(waiting_, drawing_);
      hasWaiting_ = false;
    }
    // The main thread may hand over the next frame while this one is drawn.
    changed_.notify_all();
    DrawOne(*drawing_);
    bool lost = false;
    {
      std::lock_guard lock(mutex_);
      done_ = drawing_->sequence;
      lost = failed_;
    }
    changed_.notify_all();
    if (lost) break;
  }
  renderer_.reset();
  SDL_GL_MakeCurrent(window, nullptr);
}

void GlThread::DrawOne(GlFrame& frame) {
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  renderer_->Draw(frame);
  std::vector<std::uint8_t> pixels;
  bool read = false;
  if (frame.readBack) read = renderer_->ReadPixels(pixels);
  if (frame.present) SDL_GL_SwapWindow(window_);
  if (frame.finish) renderer_->Finish();
  const auto finished = Clock::now();
  // A context gone (a GPU reset, a driver that gave up) or out of memory draws nothing more.
  std::string lostReason;
  const GLenum error = glGetError();
  if (error == kContextLost) lostReason = "the OpenGL context was lost";
  if (error == GL_OUT_OF_MEMORY) lostReason = "the OpenGL driver ran out of memory";
  if (lostReason.empty() && epoxy_has_gl_extension("GL_ARB_robustness") &&
      glGetGraphicsResetStatusARB() != GL_NO_ERROR) {
    lostReason = "the OpenGL context was reset";
  }

  std::lock_guard lock(mutex_);
  ++stats_.drawn;
  stats_.drawSeconds += std::chrono::duration<double>(finished - started).count();
  if (frame.present) {
    ++stats_.shown;
    // A moving picture is late when it comes more than a refresh and a half after the last.
    if (frame.continues && shownBefore_ && std::chrono::duration<double>(finished - lastShown_).count() > 1.5 / 60.0)
      ++stats_.late;
    lastShown_ = finished;
    shownBefore_ = true;
  }
  if (frame.readBack) {
    readPixels_ = std::move(pixels);
    readWidth_ = renderer_->width();
    readHeight_ = renderer_->height();
    readOk_ = read;
  }
  if (!lostReason.empty()) {
    failed_ = true;
    failure_ = lostReason;
  }
}

bool GlThread::Submit() {
  {
    std::unique_lock lock(mutex_);
    // Backpressure: the GL thread has not yet taken the frame handed over before (it is still
    // drawing the one before that). The game's thread waits here until it is taken, so at most
    // one frame waits beyond the one being drawn and the picture stays within a frame of the
    // game; a driver slower than the game's frame rate slows the game's frames instead.
    changed_.wait(lock, [&] { return !hasWaiting_ || failed_; });
    if (failed_) return false;
    filling_->sequence = ++submitted_;
    std::swap(filling_, waiting_);
    hasWaiting_ = true;
  }
  changed_.notify_all();
  filling_->present = true;
  filling_->readBack = false;
  filling_->finish = false;
  filling_->continues = false;
  return true;
}

bool GlThread::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done_ >= submitted_ || failed_; });
  return !failed_;
}

bool GlThread::ReadBack(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  std::lock_guard lock(mutex_);
  if (!readOk_) return false;
  rgba = readPixels_;
  width = readWidth_;
  height = readHeight_;
  return true;
}

bool GlThread::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

std::string GlThread::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

GlThread::Stats GlThread::stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

void GlThread::ResetStats() {
  std::lock_guard lock(mutex_);
  stats_ = Stats();
  shownBefore_ = false;
}
