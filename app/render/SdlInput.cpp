#include "app/render/SdlInput.h"

#include "engine/Application.h"
#include "engine/audio/Audio.h"

using engine::Input;
using engine::KeyCode;

namespace {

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

}  // namespace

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
    default: return KeyCode::None;
  }
}

void SdlInput::ReleaseAll() {
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) Input::SetKey(static_cast<KeyCode>(k), false);
  for (int b = 0; b < Input::kMouseButtons; ++b) Input::SetMouseButton(b, false);
}

bool SdlInput::Feed(const SDL_Event& e, const Geometry& g) {
  switch (e.type) {
    case SDL_QUIT: return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is no new press; Input ignores a second "down" anyway.
      Input::SetKey(KeyOf(e.key.keysym.sym), e.type == SDL_KEYDOWN);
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
