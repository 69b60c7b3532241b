#pragma once
// The raw state of the two control schemes: the keyboard (and anything that drives it, such
// as a pilot) and the on-screen touch controls. The car reads one of them each physics step.

#include "platform/driving/CarInputs.h"

class DrivingInput {
 public:
  static CarInputs& Keyboard();
  static CarInputs& Touch();
  static bool useTouch;
  static void Reset();
};
