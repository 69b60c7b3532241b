/*
 * Keeps one shared reading per control scheme, which lasts until it is overwritten or Reset.
 */
#include "platform/driving/DrivingInput.h"

bool DrivingInput::useTouch = false;

CarInputs& DrivingInput::Keyboard() {
  static CarInputs keys;
  return keys;
}

CarInputs& DrivingInput::Touch() {
  static CarInputs touch;
  return touch;
}

void DrivingInput::Reset() {
  Keyboard() = {};
  Touch() = {};
  useTouch = false;
}
