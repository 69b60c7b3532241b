#pragma once
// Hands SDL's keyboard, mouse and window events to the engine's input state and application
// events: the only place where SDL input meets the game. Pointer positions become screen
// pixels from the lower-left corner, as the interface model counts them.

#include <SDL.h>

#include "engine/Input.h"

class SdlInput {
 public:
  struct Geometry {
    int screenHeight = 0;  // drawable height in pixels
    float scaleX = 1;      // drawable pixels per window coordinate
    float scaleY = 1;
  };

  // Feeds one event; true when it asks the program to close (the window's close button).
  static bool Feed(const SDL_Event& event, const Geometry& geometry);
  // The engine key of an SDL key; None for keys the game does not use.
  static engine::KeyCode KeyOf(SDL_Keycode key);
  // Releases everything held (the window lost the keyboard, so no key-up will come).
  static void ReleaseAll();
};
