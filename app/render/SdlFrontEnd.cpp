#include "app/render/SdlFrontEnd.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "app/render/FrameRenderer.h"
#include "app/render/GlFrameBuilder.h"
#include "app/render/GlThread.h"
#include "app/render/PngWriter.h"
#include "app/render/SdlAudioDevice.h"
#include "app/render/SdlInput.h"
#include "app/render/SurfaceTarget.h"
#include "app/render/WindowTarget.h"
#include "app/render/WorldSignature.h"
#include "app/render/X11Window.h"
#include "app/runtime/FocusNavigator.h"
#include "engine/AtomicFile.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRaycaster.h"

using engine::Log;

namespace {

std::uint32_t WindowIdOf(const WindowTarget* window) { return window ? window->windowId() : 0; }

// Whether a click that `hit` caught is one on `target`: a part of it (its label, its picture),
// or the control that `target` is a part of.
bool Within(const engine::GameObject& hit, const engine::GameObject& target) {
  for (const engine::Transform* t = &hit.transform(); t; t = t->parent()) {
    if (&t->gameObject() == &target) return true;
  }
  const engine::Selectable* control = target.GetComponentInParent<engine::Selectable>();
  return control && &control->gameObject() == &hit;
}

// Queues a synthetic event, so scripted input takes the same path through SdlInput as real input.
// Types other than motion are filled in as left-button events, pressed only for
// SDL_MOUSEBUTTONDOWN.
void PushMouse(Uint32 type, int x, int y, std::uint32_t windowId) {
  SDL_Event e{};
  if (type == SDL_MOUSEMOTION) {
    e.motion.type = type;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.type = type;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void PushKey(const std::string& name, bool down, std::uint32_t windowId) {
  SDL_Event e{};
  e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = windowId;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
  // Steps are split at spaces: "Left_Alt" is SDL's "Left Alt".
  if (e.key.keysym.sym == SDLK_UNKNOWN) {
    std::string spaced = name;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    e.key.keysym.sym = SDL_GetKeyFromName(spaced.c_str());
  }
  if (e.key.keysym.sym == SDLK_UNKNOWN) {
    Log::Warning("input step: no key named " + name);
    return;
  }
  SDL_PushEvent(&e);
}

void PushText(const std::string& text, std::uint32_t windowId) {
  SDL_Event e{};
  e.text.type = SDL_TEXTINPUT;
  e.text.windowID = windowId;
  // SDL carries at most 31 bytes a event; longer text goes in pieces.
  const std::size_t piece = sizeof e.text.text - 1;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    const std::string part = text.substr(at, piece);
    // Cleared each time, so a shorter last piece ends in a zero and carries nothing over from the
    // piece before.
    std::fill(std::begin(e.text.text), std::end(e.text.text), '\0');
    std::copy(part.begin(), part.end(), e.text.text);
    SDL_PushEvent(&e);
  }
}

void PushWindowEvent(Uint8 event, std::uint32_t windowId) {
  SDL_Event e{};
  e.window.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// The virtual pad's buttons and axes in the game controller's order, as InputScript names them.
std::string VirtualPadMapping(const SDL_JoystickGUID& guid) {
  char id[64];
  SDL_JoystickGetGUIDString(guid, id, sizeof id);
  std::string mapping = std::string(id) + ",Deadlane virtual pad,";
  const auto& buttons = InputScript::PadButtonNames();
  for (std::size_t i = 0; i < buttons.size(); ++i) mapping += buttons[i] + ":b" + std::to_string(i) + ",";
  // Triggers rest at 0 and press towards the top of the axis.
  mapping += "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:+a4,righttrigger:+a5,";
  return mapping;
}

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

}  // namespace

std::optional<WorldView::View> SdlFrontEnd::CameraView() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera || !camera->isActiveAndEnabled()) return std::nullopt;
  WorldView::View view;
  view.position = camera->transform().position() + camera->transform().rotation() * camera->ShakeOffset();
  view.rotation = camera->transform().rotation();
  view.fieldOfView = camera->fieldOfView;
  return view;
}

SdlFrontEnd::SdlFrontEnd(const AppOptions& options) : options_(options) {}

SdlFrontEnd::~SdlFrontEnd() {
  if (DisplaySettings::Current() == this) SetCurrent(nullptr);
  if (window_) KeepWindowState(true);
  if (engine::GameObject* navigator = navigator_.Get()) engine::Object::Destroy(*navigator);
  audio_.reset();
  // The pads close before SDL does.
  input_.reset();
  if (virtualPad_) SDL_JoystickClose(virtualPad_);
  gl_.reset();  // the GL thread ends before its context goes with the window
  glBuilder_.reset();
  glInterface_.reset();
  renderer_.reset();
  frame_.reset();
  window_.reset();
  if (sdlStarted_) SDL_Quit();
}

std::unique_ptr<SdlFrontEnd> SdlFrontEnd::Create(const AppOptions& options, bool headless) {
  if (headless && !options.wantsPictures() && options.inject.empty()) return nullptr;

  std::unique_ptr<SdlFrontEnd> front(new SdlFrontEnd(options));
  if (!options.inject.empty()) {
    auto script = InputScript::Parse(options.inject);
    if (script) {
      front->script_ = std::move(script).value();
    } else {
      Log::Error(script.error());
    }
  }
  // The program handles Ctrl-C itself (quit hooks, summary); SDL must not take the signals.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const bool scriptedPad = front->script_ && front->script_->usesPad();
  // A scripted pad plays for the run whether or not the window has the keyboard; a person's
  // pad works the game only while its window is in front, as SDL has it.
  if (scriptedPad) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (!headless) {
    // The GL thread swaps while this thread reads the window's events: Xlib must be told
    // before its first call. SDL 2.26's X11 driver asks for it when it starts, and libX11 1.8
    // does so itself when it is loaded; an older pair might not, so it is asked for here.
    X11Window::InitThreads();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
      front->sdlStarted_ = true;
      front->remembered_ = WindowState::Load(options.dataDir);
      front->written_ = front->remembered_;
      front->current_ = front->remembered_;
      const WindowState& r = front->remembered_;
      WindowTarget::Placement placement;
      // --window wins for its run: that size, windowed, in the middle of the remembered display.
      placement.width = options.windowGiven || !r.width ? options.windowWidth : *r.width;
      placement.height = options.windowGiven || !r.height ? options.windowHeight : *r.height;
      placement.hasPosition = !options.windowGiven && r.x && r.y;
      placement.x = r.x.value_or(0);
      placement.y = r.y.value_or(0);
      placement.display = r.display.value_or(0);
      placement.maximized = !options.windowGiven && r.maximized;
      placement.fullscreen = options.fullscreen || (!options.windowGiven && r.fullscreen);
      front->OpenWindow(placement);
      if (front->window_) {
        front->audio_ = SdlAudioDevice::Open();
        int x = 0, y = 0, w = 0, h = 0;
        front->window_->Geometry(x, y, w, h);
        Log::Info("window: " + std::string(front->window_->fullscreen() ? "full screen " : "") + std::to_string(w) +
                  "x" + std::to_string(h) + " at " + std::to_string(x) + "," + std::to_string(y) + " on display " +
                  std::to_string(front->window_->display()));
        front->SetCurrent(front.get());
      }
    } else {
      Log::Warning(std::string("cannot start SDL video: ") + SDL_GetError() + ": running headless");
    }
    if (!front->window_) {
      if (front->sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
      headless = true;
      if (!options.wantsPictures() && options.inject.empty()) {
        front.reset();
        return nullptr;
      }
    }
  }
  if (!front->sdlStarted_) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
      Log::Error(std::string("cannot start SDL events: ") + SDL_GetError());
    } else {
      front->sdlStarted_ = true;
    }
  }
  // Gamepads for the player at the window, and for a script's pad; a headless run has none.
  if (front->sdlStarted_ && (front->window_ || scriptedPad) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("no gamepads: ") + SDL_GetError());
  }
  front->SyncFrameSize();
  return front;
}

void SdlFrontEnd::OpenWindow(const WindowTarget::Placement& placement) {
  if (options_.renderer != "software") {
    auto window = WindowTarget::CreateGl("Deadlane", placement);
    if (window) {
      // The context goes to the GL thread, which makes the renderer there.
      auto gl = GlThread::Start(window.value()->sdlWindow(), window.value()->glContext());
      if (gl) {
        window_ = std::move(window).value();
        gl_ = std::move(gl).value();
        glBuilder_ = std::make_unique<GlFrameBuilder>(gl_->settings().shadowSize);
        glInterface_ = std::make_unique<GlInterface>();
        interfaceBuilt_ = false;
        // A driver that draws on the processor (Mesa's llvmpipe) keeps up with the game only
        // on a processor with cores to spare for it: measured here, at the window's size,
        // and unless OpenGL is asked for, the window is drawn by the software renderer where
        // it would not keep to the display's refresh.
        if (gl_->settings().software && options_.renderer.empty()) {
          const double ms = MeasureGlFrame();
          Log::Debug("OpenGL on the processor: " + std::to_string(ms) + " ms a plain frame at " +
                     std::to_string(window_->width()) + "x" + std::to_string(window_->height()));
          if (ms > kProcessorGlMilliseconds) {
            char line[320];
            std::snprintf(line, sizeof line,
                          "OpenGL here is drawn by the processor (%s), %.1f ms a frame at %dx%d: drawing with the "
                          "software renderer, which is faster on it (--renderer gl draws with OpenGL)",
                          gl_->settings().driver.c_str(), ms, window_->width(), window_->height());
            Log::Info(line);
            gl_.reset();
            glBuilder_.reset();
            glInterface_.reset();
            window_.reset();
          }
        }
      }
      if (gl_) {
        Log::Info(std::string("window open (") + SDL_GetCurrentVideoDriver() + ", opengl: " + gl_->settings().driver +
                  ", " + (window_->vsync() ? "vsync" : "60 Hz timer") + ")");
        return;
      }
      if (!gl) {
        window.value().reset();
        Log::Warning("OpenGL cannot draw here (" + gl.error() + "): drawing with the software renderer");
      }
    } else {
      Log::Warning("OpenGL is not available (" + window.error() + "): drawing with the software renderer");
    }
  }
  auto window = WindowTarget::Create("Deadlane", placement);
  window_ = std::move(window).value_or(nullptr);
  if (!window_) {
    Log::Warning(window.error() + ": running headless");
  } else {
    Log::Info(std::string("window open (") + SDL_GetCurrentVideoDriver() + ", " + window_->rendererName() + ", " +
              (window_->vsync() ? "vsync" : "60 Hz timer") + ")");
  }
}

double SdlFrontEnd::MeasureGlFrame() {
  const int width = window_->width(), height = window_->height();
  const InterfaceBatch noInterface;
  // Far from anything the scene holds: the ground, lit and shadowed, under the sky, as most
  // of a frame on the road is.
  WorldView::View view;
  view.position = engine::Vector3(1.0e5f, 4.0f, 0.0f);
  view.rotation = engine::Quaternion::Euler(12, 0, 0);
  GlFrameBuilder builder(gl_->settings().shadowSize);
  auto hand = [&] {
    builder.Build(view, renderer_ ? renderer_->background : engine::Color(0, 0, 0), width, height, noInterface,
                  gl_->frame());
    gl_->frame().present = false;
    gl_->frame().finish = true;
    return gl_->Submit();
  };
  // The first frame makes the driver's programs; the next ones are what a frame costs.
  if (!hand() || !gl_->Wait()) return 0;
  gl_->ResetStats();
  constexpr int kFrames = 4;
  for (int i = 0; i < kFrames; ++i) {
    if (!hand()) return 0;
  }
  if (!gl_->Wait()) return 0;
  const GlThread::Stats stats = gl_->stats();
  gl_->ResetStats();
  return stats.drawn > 0 ? stats.drawSeconds * 1000.0 / static_cast<double>(stats.drawn) : 0;
}

void SdlFrontEnd::FallBackToSoftware(const std::string& reason) {
  Log::Warning("OpenGL stopped drawing (" + reason + "): drawing with the software renderer");
  // The same window again, where it was and as it was, drawn by the software renderer.
  WindowTarget::Placement placement;
  window_->Geometry(placement.x, placement.y, placement.width, placement.height);
  placement.hasPosition = true;
  placement.display = std::max(0, window_->display());
  placement.fullscreen = window_->fullscreen();
  placement.maximized = window_->maximized();
  if (placement.fullscreen && current_.width && current_.height) {
    placement.width = *current_.width;
    placement.height = *current_.height;
  }
  gl_.reset();
  glBuilder_.reset();
  glInterface_.reset();
  window_.reset();
  auto window = WindowTarget::Create("Deadlane", placement);
  window_ = std::move(window).value_or(nullptr);
  if (!window_) Log::Warning(window.error() + ": the game goes on without a window");
  interfaceBuilt_ = false;
  windowEvent_ = true;
  shownLastFrame_ = false;
}

bool SdlFrontEnd::pacedByDisplay() const { return window_ && window_->vsync(); }

void SdlFrontEnd::SyncFrameSize() {
  int w = options_.windowWidth, h = options_.windowHeight;
  if (window_) {
    w = window_->width();
    h = window_->height();
  }
  if (w <= 0 || h <= 0) return;  // a minimised window keeps the last frame
  if (!frame_ || frame_->width() != w || frame_->height() != h) {
    renderer_.reset();
    auto frame = SurfaceTarget::Create(w, h);
    frame_ = std::move(frame).value_or(nullptr);
    if (!frame_) {
      Log::Error(frame.error() + "; nothing is drawn");
      return;
    }
    renderer_ = std::make_unique<FrameRenderer>(*frame_);
    renderer_->interface().record = !options_.frameReport.empty();
    interfaceBuilt_ = false;
  }
  if (w != engine::Screen::width() || h != engine::Screen::height()) engine::Screen::SetSize(w, h);
}

bool SdlFrontEnd::AttachVirtualPad() {
  if (virtualPad_) return true;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    Log::Warning("input step: no gamepads in this run");
    return false;
  }
  const int buttons = static_cast<int>(InputScript::PadButtonNames().size());
  const int axes = static_cast<int>(InputScript::PadAxisNames().size());
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
  if (index < 0) {
    Log::Warning(std::string("input step: cannot plug in a virtual pad: ") + SDL_GetError());
    return false;
  }
  // The mapping is in place before the pad's arrival is read from the queue, so the game finds
  // a game controller there, as it would a known pad.
  if (SDL_GameControllerAddMapping(VirtualPadMapping(SDL_JoystickGetDeviceGUID(index)).c_str()) < 0) {
    Log::Warning(std::string("input step: the virtual pad's mapping was refused: ") + SDL_GetError());
  }
  virtualPad_ = SDL_JoystickOpen(index);
  if (!virtualPad_) {
    Log::Warning(std::string("input step: cannot open the virtual pad: ") + SDL_GetError());
    SDL_JoystickDetachVirtual(index);
    return false;
  }
  // Sticks rest in the middle, triggers let go (the mapping reads a trigger's upper half).
  for (int a = 0; a < axes; ++a) SDL_JoystickSetVirtualAxis(virtualPad_, a, 0);
  Log::Info("input step: virtual pad plugged in");
  return true;
}

void SdlFrontEnd::PadStep(const InputScript::Step& step) {
  if (step.action == InputScript::Step::Action::Pad && step.name == "disconnect") {
    if (!virtualPad_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(virtualPad_);
    int index = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) index = i;
    }
    SDL_JoystickClose(virtualPad_);
    virtualPad_ = nullptr;
    pendingPadUps_.clear();
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    Log::Info("input step: virtual pad unplugged");
    return;
  }
  const bool plugged = virtualPad_ != nullptr;
  if (!AttachVirtualPad() || step.name == "connect") return;
  if (!plugged) {
    // The game opens the pad when it reads of its arrival, in the next frame: what the pad
    // does waits for that, as nothing a pad does before it is opened reaches a game.
    deferredPadSteps_.push_back(step);
    return;
  }
  if (step.action == InputScript::Step::Action::PadAxis) {
    const int axis = IndexOf(InputScript::PadAxisNames(), step.name);
    const float v = std::clamp(step.x, -1.0f, 1.0f);
    SDL_JoystickSetVirtualAxis(virtualPad_, axis, static_cast<Sint16>(std::lround(v * 32767.0f)));
    return;
  }
  const int button = IndexOf(InputScript::PadButtonNames(), step.name);
  if (button < 0) return;
  SDL_JoystickSetVirtualButton(virtualPad_, button, step.press == InputScript::Step::Press::Up ? 0 : 1);
  if (step.press == InputScript::Step::Press::Tap) pendingPadUps_.push_back(button);
}

void SdlFrontEnd::RunScript() {
  const std::uint32_t id = WindowIdOf(window_.get());
  // A tapped pad button comes up in the next frame, as a tapped key does.
  for (int button : pendingPadUps_) {
    if (virtualPad_) SDL_JoystickSetVirtualButton(virtualPad_, button, 0);
  }
  pendingPadUps_.clear();
  std::vector<InputScript::Step> deferred;
  deferred.swap(deferredPadSteps_);
  for (const InputScript::Step& step : deferred) PadStep(step);
  for (const Point& p : pendingReleases_) PushMouse(SDL_MOUSEBUTTONUP, p.x, p.y, id);
  pendingReleases_.clear();
  for (const std::string& key : pendingKeyUps_) PushKey(key, false, id);
  pendingKeyUps_.clear();
  for (Drag& d : drags_) {
    ++d.frame;
    const float t = static_cast<float>(d.frame) / static_cast<float>(InputScript::kDragFrames);
    const int x = static_cast<int>(std::lround(d.step.x + (d.step.toX - d.step.x) * t));
    const int y = static_cast<int>(std::lround(d.step.y + (d.step.toY - d.step.y) * t));
    PushMouse(SDL_MOUSEMOTION, x, y, id);
    if (d.frame >= InputScript::kDragFrames) PushMouse(SDL_MOUSEBUTTONUP, x, y, id);
  }
  std::erase_if(drags_, [](const Drag& d) { return d.frame >= InputScript::kDragFrames; });
  if (!script_) return;
  const float sx = window_ ? window_->pixelScaleX() : 1.0f, sy = window_ ? window_->pixelScaleY() : 1.0f;
  for (const InputScript::Step& step : script_->Due(engine::Time::realtimeSinceStartup())) {
    switch (step.action) {
      case InputScript::Step::Action::Click:
      case InputScript::Step::Action::ClickOn: {
        int x = static_cast<int>(step.x), y = static_cast<int>(step.y);
        if (step.action == InputScript::Step::Action::ClickOn) {
          engine::GameObject* object = engine::SceneManager::Find(step.name);
          if (!object) {
            Log::Warning("input step: no active object named " + step.name);
            break;
          }
          const engine::Canvas* canvas = object->GetComponentInParent<engine::Canvas>();
          const float scale = canvas ? canvas->scaleFactor() : 1.0f;
          engine::Vector2 c = engine::RectTransform::FrameOf(*object).CanvasRect().center() * scale;
          // Pixels (y up) to window coordinates (y down).
          x = static_cast<int>(std::floor(c.x / sx));
          y = static_cast<int>(std::floor((static_cast<float>(engine::Screen::height()) - c.y) / sy));
          Log::Info("input step: click on " + step.name + " at " + std::to_string(x) + "," + std::to_string(y));
          // The click still goes where it was asked (a script may mean to test a cover), but a
          // script that thinks it pressed NAME should hear that something else took it.
          if (const engine::GameObject* hit = engine::UIRaycaster::RaycastObject(c); hit && !Within(*hit, *object)) {
            Log::Warning("input step: the click on " + step.name + " lands on " + hit->name() +
                         ", which covers it there");
          }
        }
        PushMouse(SDL_MOUSEMOTION, x, y, id);
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y, id);
        pendingReleases_.push_back({x, y});
        break;
      }
      case InputScript::Step::Action::Key:
        PushKey(step.name, true, id);
        pendingKeyUps_.push_back(step.name);
        break;
      case InputScript::Step::Action::Drag: {
        const int x = static_cast<int>(step.x), y = static_cast<int>(step.y);
        Log::Info("input step: drag from " + std::to_string(x) + "," + std::to_string(y) + " to " +
                  std::to_string(static_cast<int>(step.toX)) + "," + std::to_string(static_cast<int>(step.toY)));
        PushMouse(SDL_MOUSEMOTION, x, y, id);
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y, id);
        drags_.push_back({step, 0});
        break;
      }
      case InputScript::Step::Action::Resize:
        if (window_) window_->Resize(static_cast<int>(step.x), static_cast<int>(step.y));
        break;
      case InputScript::Step::Action::Hold: PushKey(step.name, true, id); break;
      case InputScript::Step::Action::Release: PushKey(step.name, false, id); break;
      case InputScript::Step::Action::Type: PushText(step.name, id); break;
      case InputScript::Step::Action::Minimize: PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED, id); break;
      case InputScript::Step::Action::Restore: PushWindowEvent(SDL_WINDOWEVENT_RESTORED, id); break;
      case InputScript::Step::Action::Pad:
      case InputScript::Step::Action::PadAxis: PadStep(step); break;
    }
  }
}

bool SdlFrontEnd::IsFullscreen() const { return window_ && window_->fullscreen(); }

void SdlFrontEnd::SetFullscreen(bool on) {
  if (!window_ || window_->fullscreen() == on) return;
  // The windowed size and place are taken before they give way to the display's.
  if (on) KeepWindowState(false);
  if (!window_->SetFullscreen(on)) return;
  // Back in a window: the size and place it had (not every system gives them back), and
  // none taken from it until the system has carried that out.
  if (!on && current_.width && current_.height) {
    window_->Place(current_.x, current_.y, *current_.width, *current_.height);
  }
  settleFrames_ = 10;
  windowChanged_ = true;
  windowEvent_ = true;
  int x = 0, y = 0, w = 0, h = 0;
  window_->Geometry(x, y, w, h);
  Log::Info(
      std::string(on ? "window: full screen on display " + std::to_string(window_->display()) : "window: windowed") +
      " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  KeepWindowState(true);
}

bool SdlFrontEnd::FullscreenKey(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  const SDL_Keycode key = e.key.keysym.sym;
  if (key == SDLK_LALT || key == SDLK_RALT) altHeld_ = e.type == SDL_KEYDOWN;
  const bool alt = altHeld_ || (e.key.keysym.mod & KMOD_ALT) != 0;
  const bool toggle = key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt);
  if (!toggle) return false;
  if (e.type == SDL_KEYDOWN && !e.key.repeat) SetFullscreen(!IsFullscreen());
  // Alt+Enter is no Return for the game: it would press the page's button too.
  return true;
}

WindowState SdlFrontEnd::CaptureState() {
  WindowState& state = current_;
  if (!window_) return state;
  state.fullscreen = window_->fullscreen();
  state.maximized = !state.fullscreen && window_->maximized();
  if (!state.fullscreen && !state.maximized && !window_->minimized() && settleFrames_ == 0) {
    int x = 0, y = 0, w = 0, h = 0;
    window_->Geometry(x, y, w, h);
    if (w >= WindowState::kMinSide && h >= WindowState::kMinSide && w <= WindowState::kMaxSide &&
        h <= WindowState::kMaxSide) {
      state.width = w;
      state.height = h;
      state.x = x;
      state.y = y;
    }
  }
  if (const int d = window_->display(); d >= 0) state.display = d;
  return state;
}

void SdlFrontEnd::KeepWindowState(bool now) {
  if (!window_) return;
  const WindowState state = CaptureState();
  if (opened_ && state != *opened_) windowChanged_ = true;
  if (!windowChanged_ || state == written_) return;
  const std::uint64_t ticks = SDL_GetTicks64();
  // A window dragged across the screen moves every frame: it is written once a second.
  if (!now && ticks - writtenAt_ < 1000) return;
  writtenAt_ = ticks;
  if (const auto saved = state.Save(options_.dataDir); !saved) {
    Log::Warning("cannot keep the window's size and place: " + saved.error());
    return;
  }
  written_ = state;
}

bool SdlFrontEnd::BeforeFrame() {
  bool open = true;
  // The focus the keyboard and pads move through the pages, for the whole run.
  if (!navigator_.Get()) {
    engine::GameObject& object = engine::SceneManager::CreateObject("FocusNavigator");
    engine::SceneManager::DontDestroyOnLoad(object);
    object.AddComponent<FocusNavigator>();
    navigator_ = &object;
  }
  if (sdlStarted_) {
    RunScript();
    SdlInput::Geometry geometry{engine::Screen::height(), window_ ? window_->pixelScaleX() : 1.0f,
                                window_ ? window_->pixelScaleY() : 1.0f};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // Shown, uncovered, resized: the window may have lost its picture.
      if (e.type == SDL_WINDOWEVENT) windowEvent_ = true;
      // Alt let go in another window comes up here never.
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) altHeld_ = false;
      if (FullscreenKey(e)) continue;
      if (input_->Feed(e, geometry)) open = false;
    }
  }
  SyncFrameSize();
  if (window_) {
    // What the window is once it has settled on the screen is what this run opened with;
    // only a change from there is the player's.
    if (settleFrames_ > 0) --settleFrames_;
    if (++beforeFrames_ == 10) opened_ = CaptureState();
    KeepWindowState(false);
  }
  drewThisFrame_ = false;
  return open;
}

void SdlFrontEnd::DrawFrame() {
  SyncFrameSize();
  if (!renderer_) return;
  if (gl_) {
    // The interface is laid out as the software renderer lays it out, into triangles, and
    // only when it changed; the GPU draws the world and the interface over it.
    const std::uint64_t signature = InterfaceView::Signature(static_cast<float>(frame_->height()));
    if (!interfaceBuilt_ || signature != interfaceSignature_ || renderer_->interface().record) {
      interfaceBatch_ = glInterface_->Build(renderer_->interface(), frame_->width(), frame_->height());
      interfaceSignature_ = signature;
      interfaceBuilt_ = true;
    }
    glBuilder_->Build(CameraView(), renderer_->background, frame_->width(), frame_->height(), interfaceBatch_,
                      gl_->frame());
    // What the batch sends (glyphs, pictures) goes once, with this frame.
    interfaceBatch_.DropUploads();
  } else {
    renderer_->Draw(CameraView());
  }
  drewThisFrame_ = true;
}

void SdlFrontEnd::SubmitGlFrame(bool show, bool readBack) {
  GlFrame& frame = gl_->frame();
  frame.present = show;
  frame.readBack = readBack;
  frame.continues = show && shownLastFrame_;
  // A picture is of the frame the GL thread draws now: this thread waits for it (pictures are
  // rare; a frame shown in the window is not waited for).
  if (!gl_->Submit() || (readBack && !gl_->Wait())) {
    FallBackToSoftware(gl_->failure());
    // The frame again, whole, by the software renderer.
    DrawFrame();
  }
}

bool SdlFrontEnd::WriteShot(const std::string& path) {
  int width = frame_ ? frame_->width() : 0, height = frame_ ? frame_->height() : 0;
  const bool read = gl_ ? gl_->ReadBack(pixels_, width, height) : frame_ && frame_->ReadPixels(pixels_);
  if (!frame_ || !read) {
    Log::Error("cannot read the frame for " + path);
    return false;
  }
  if (const auto written = PngWriter::Write(path, width, height, pixels_); !written) {
    Log::Error("cannot write " + path + ": " + written.error());
    return false;
  }
  return true;
}

bool SdlFrontEnd::WindowNeedsFrame() {
  const double now = static_cast<double>(SDL_GetTicks64()) / 1000.0;
  bool needed = windowEvent_ || shownAt_ < 0 || now - shownAt_ >= kRefreshSeconds;
  std::uint64_t signature = InterfaceView::Signature(static_cast<float>(engine::Screen::height()));
  if (const auto view = CameraView()) {
    const bool covered = WorldSignature::Covered(static_cast<float>(engine::Screen::width()),
                                                 static_cast<float>(engine::Screen::height()));
    if (!covered || worldTakenAt_ < 0 || now - worldTakenAt_ >= kCoveredWorldSeconds) {
      worldSignature_ = WorldSignature::Of(*view);
      worldTakenAt_ = now;
    }
    signature ^= worldSignature_ * 0x100000001b3ull;
  } else {
    worldTakenAt_ = -1;
  }
  needed = needed || signature != shownSignature_;
  if (needed) {
    windowEvent_ = false;
    shownSignature_ = signature;
    shownAt_ = now;
  }
  return needed;
}

void SdlFrontEnd::AfterFrame() {
  // An idle screen (the menu waiting for the player) is painted once, not sixty times a
  // second: most of a frame's work is painting its pixels.
  bool showWindow = false;
  if (window_) {
    ++framesSeen_;
    // Nothing of a minimised window is seen; on the GPU renderer it is not painted at all (a
    // driver may hold the swap of a hidden window until it is shown again).
    if (WindowNeedsFrame() && !(gl_ && window_->minimized())) {
      const auto started = std::chrono::steady_clock::now();
      DrawFrame();
      showWindow = true;
      ++framesShown_;
      paintSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
  }
  std::string shot;
  if (options_.screenshotEvery > 0 && renderer_) {
    // The unscaled clock: game time while the game runs, and on while it is paused, so a
    // paused game (its pause page, a full-screen ad) is pictured too.
    const double t = engine::Time::realtimeSinceStartup();
    const int due = static_cast<int>(std::floor(t / options_.screenshotEvery + 1e-9));
    if (due > shotNumber_) {
      shotNumber_ = due;
      if (!drewThisFrame_) DrawFrame();
      char name[32];
      std::snprintf(name, sizeof name, "shot-%04d.png", shotNumber_);
      shot = (std::filesystem::path(options_.screenshotDir) / name).string();
    }
  }
  if (gl_ && drewThisFrame_) {
    // The GL thread draws and shows it; here only the hand-over is paid for (and the wait when
    // the GL thread is still a frame behind).
    const auto started = std::chrono::steady_clock::now();
    SubmitGlFrame(showWindow, !shot.empty());
    if (showWindow) paintSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  if (!shot.empty()) WriteShot(shot);
  if (!gl_ && showWindow && frame_ && window_) {
    const auto started = std::chrono::steady_clock::now();
    window_->Show(*frame_);
    const auto shown = std::chrono::steady_clock::now();
    paintSeconds_ += std::chrono::duration<double>(shown - started).count();
    // A moving picture is late when it comes more than a refresh and a half after the last.
    if (shownLastFrame_ && std::chrono::duration<double>(shown - lastShown_).count() > 1.5 / 60.0) ++framesLate_;
    lastShown_ = shown;
  }
  shownLastFrame_ = showWindow;
}

void SdlFrontEnd::WriteReport(const std::string& path) {
  nlohmann::json elements = nlohmann::json::array();
  for (const auto& d : renderer_->interface().drawn()) {
    elements.push_back({{"object", d.object},
                        {"kind", d.kind},
                        {"x", d.rect.x},
                        {"y", d.rect.y},
                        {"w", d.rect.w},
                        {"h", d.rect.h},
                        {"text", d.text},
                        {"color", {d.color.r, d.color.g, d.color.b, d.color.a}}});
  }
  nlohmann::json report = {{"width", frame_->width()},
                           {"height", frame_->height()},
                           {"scene", engine::SceneManager::GetActiveScene().name()},
                           {"world_visuals", gl_ ? glBuilder_->drawnCount() : renderer_->world().drawnCount()},
                           {"renderer", gl_ ? "gl" : "software"},
                           {"elements", elements}};
  const auto written =
      engine::AtomicFile::Write(path, report.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  if (!written) {
    Log::Error("cannot write " + path + ": " + written.error());
  }
}

void SdlFrontEnd::Finish() {
  if (window_ && framesSeen_ > 0) {
    // On the GPU renderer a painted frame costs this thread's part and the GL thread's drawing
    // and showing it; its late frames are counted where they are shown.
    double paintSeconds = paintSeconds_;
    long late = framesLate_;
    if (gl_) {
      gl_->Wait();
      const GlThread::Stats stats = gl_->stats();
      paintSeconds += stats.drawSeconds;
      late = stats.late;
    }
    char line[160];
    std::snprintf(line, sizeof line, "window: painted %ld of %ld frames, %.2f ms a painted frame, %ld late",
                  framesShown_, framesSeen_,
                  framesShown_ > 0 ? paintSeconds * 1000.0 / static_cast<double>(framesShown_) : 0.0, late);
    Log::Info(line);
  }
  if (!renderer_ || (options_.screenshot.empty() && options_.frameReport.empty())) return;
  // The state the last frame left, drawn again: the picture the player saw.
  DrawFrame();
  if (gl_) SubmitGlFrame(false, !options_.screenshot.empty());
  if (!options_.screenshot.empty() && WriteShot(options_.screenshot))
    Log::Info("screenshot written: " + options_.screenshot);
  if (!options_.frameReport.empty()) WriteReport(options_.frameReport);
}
