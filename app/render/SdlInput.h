#pragma once
// Hands SDL's keyboard, mouse, gamepad and window events to the engine's input state and
// application events: the only place where SDL input meets the game. Pointer positions become
// screen pixels from the lower-left corner, as the interface model counts them. Gamepads (any
// SDL's game controller API knows) are opened as they are plugged in and play as keys do
// (HeldKeys); one pulled out lets go of everything it held.

#include <SDL.h>

#include <map>
#include <string>

#include "app/runtime/HeldKeys.h"
#include "engine/Input.h"

class SdlInput {
 public:
  struct Geometry {
    int screenHeight = 0;  // drawable height in pixels
    float scaleX = 1;      // drawable pixels per window coordinate
    float scaleY = 1;
  };

  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Feeds one event; true when it asks the program to close (the window's close button).
  bool Feed(const SDL_Event& event, const Geometry& geometry);
  // The engine key of an SDL key; None for keys the game does not use.
  static engine::KeyCode KeyOf(SDL_Keycode key);
  // Releases everything held (the window lost the keyboard, so no key-up will come).
  void ReleaseAll();
  // The pads open now.
  int padCount() const { return static_cast<int>(pads_.size()); }

 private:
  void OpenPad(int deviceIndex);
  void ClosePad(SDL_JoystickID id);

  HeldKeys keys_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
};
