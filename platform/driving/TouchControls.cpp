/*
 * Writes control states into the shared touch reading, where they stay until the next call. The
 * car uses that reading once Start has set useTouch.
 */
#include "platform/driving/TouchControls.h"

#include <algorithm>

#include "platform/driving/DrivingHooks.h"
#include "platform/driving/DrivingInput.h"

void TouchControls::Start() {
  DrivingInput::useTouch = true;
  // The car drives itself forward; the touch reading asks for full throttle by default.
  DrivingInput::Touch().throttle = 1.0f;
  DrivingHooks::TouchControlsStarted().Invoke();
}

// Out-of-range values are clamped, so 1.7 steers like 1.
void TouchControls::SetSteer(float steer) { DrivingInput::Touch().steer = std::clamp(steer, -1.0f, 1.0f); }
void TouchControls::SetBrake(bool pressed) { DrivingInput::Touch().brake = pressed ? 1.0f : 0.0f; }
void TouchControls::SetBoost(bool pressed) { DrivingInput::Touch().boost = pressed; }
void TouchControls::SetThrottle(float throttle) { DrivingInput::Touch().throttle = std::clamp(throttle, 0.0f, 1.0f); }
