#include "app/render/SdlInput.h"

#include "app/runtime/FocusNavigator.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/audio/Audio.h"

using engine::Input;
using engine::KeyCode;

namespace {

// With a scale of 2 and a screen height of 200, window point (10, 0) becomes (21, 199): half a
// pixel is added before scaling, then y is measured from the bottom.
engine::Vector2 ScreenPoint(int x, int y, const SdlInput::Geometry& g) {
  // The centre of the pixel, with y turned upwards.
  return {(static_cast<float>(x) + 0.5f) * g.scaleX,
          static_cast<float>(g.screenHeight) - (static_cast<float>(y) + 0.5f) * g.scaleY};
}

int ButtonIndex(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// At the wheel some pad buttons brake and pause instead of working pages.
bool Driving() { return FocusNavigator::Instance && FocusNavigator::Instance->driving(); }

float AxisValue(Sint16 raw) {
  return raw < 0 ? static_cast<float>(raw) / 32768.0f : static_cast<float>(raw) / 32767.0f;
}

}  // namespace

SdlInput::~SdlInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void SdlInput::OpenPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || pads_.contains(id)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    engine::Log::Warning(std::string("cannot open the gamepad: ") + SDL_GetError());
    return;
  }
  pads_[id] = pad;
  const char* name = SDL_GameControllerName(pad);
  engine::Log::Info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
}

void SdlInput::ClosePad(SDL_JoystickID id) {
  const auto it = pads_.find(id);
  if (it == pads_.end()) return;
  keys_.Unplug(id);
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
  engine::Log::Info("gamepad disconnected");
}

KeyCode SdlInput::KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_p: return KeyCode::P;
    case SDLK_a: return KeyCode::A;
    case SDLK_d: return KeyCode::D;
    case SDLK_s: return KeyCode::S;
    case SDLK_w: return KeyCode::W;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return KeyCode::Shift;
    default: return KeyCode::None;
  }
}

void SdlInput::ReleaseAll() {
  keys_.Clear();
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) Input::SetKey(static_cast<KeyCode>(k), false);
  for (int b = 0; b < Input::kMouseButtons; ++b) Input::SetMouseButton(b, false);
}

bool SdlInput::Feed(const SDL_Event& e, const Geometry& g) {
  switch (e.type) {
    case SDL_QUIT: return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is no new press; Input ignores a second "down" anyway.
      keys_.Keyboard(e.key.keysym.sym, KeyOf(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      break;
    case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
    // A joystick that the mapping added after it was plugged in made a game controller.
    case SDL_JOYDEVICEADDED: OpenPad(e.jdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (pads_.contains(e.cbutton.which) && e.cbutton.button < static_cast<Uint8>(HeldKeys::PadButton::Count)) {
        keys_.Button(e.cbutton.which, static_cast<HeldKeys::PadButton>(e.cbutton.button),
                     e.type == SDL_CONTROLLERBUTTONDOWN, Driving());
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (pads_.contains(e.caxis.which) && e.caxis.axis < static_cast<Uint8>(HeldKeys::PadAxis::Count)) {
        keys_.Axis(e.caxis.which, static_cast<HeldKeys::PadAxis>(e.caxis.axis), AxisValue(e.caxis.value), Driving());
      }
      break;
    case SDL_TEXTINPUT: Input::AddInputText(e.text.text); break;
    case SDL_MOUSEMOTION: Input::SetMousePosition(ScreenPoint(e.motion.x, e.motion.y, g)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      Input::SetMousePosition(ScreenPoint(e.button.x, e.button.y, g));
      Input::SetMouseButton(ButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::AddMouseScroll({static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          ReleaseAll();
          engine::Audio::SetWindowFocused(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: engine::Audio::SetWindowFocused(true); break;
        case SDL_WINDOWEVENT_MINIMIZED: engine::Application::SetPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED: engine::Application::SetPaused(false); break;
        case SDL_WINDOWEVENT_CLOSE: return true;
        default: break;
      }
      break;
    default: break;
  }
  return false;
}
