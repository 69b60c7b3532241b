/*
 * Turns held keys into steering and braking, for both the keyboard input and the touch controls
 * when they exist. Update writes only in a frame where one of its keys goes down or up, so values
 * set elsewhere stay in between.
 */
#include "app/KeyboardDriving.h"

#include "engine/Input.h"
#include "platform/driving/DrivingInput.h"
#include "platform/driving/TouchControls.h"

using engine::Input;
using engine::KeyCode;

namespace {

constexpr KeyCode kLeft[] = {KeyCode::LeftArrow, KeyCode::A};
constexpr KeyCode kRight[] = {KeyCode::RightArrow, KeyCode::D};
constexpr KeyCode kBrake[] = {KeyCode::S, KeyCode::Space, KeyCode::DownArrow};

template <std::size_t N>
bool Held(const KeyCode (&keys)[N]) {
  for (KeyCode k : keys) {
    if (Input::GetKey(k)) return true;
  }
  return false;
}

// Releases count too, so letting go of the last key writes the zeros.
template <std::size_t N>
bool Changed(const KeyCode (&keys)[N]) {
  for (KeyCode k : keys) {
    if (Input::GetKeyDown(k) || Input::GetKeyUp(k)) return true;
  }
  return false;
}

}  // namespace

void KeyboardDriving::Update() {
  if (!Changed(kLeft) && !Changed(kRight) && !Changed(kBrake)) return;
  // Both sides held cancel out to 0.
  const float steer = (Held(kRight) ? 1.0f : 0.0f) - (Held(kLeft) ? 1.0f : 0.0f);
  const bool brake = Held(kBrake);
  CarInputs& keys = DrivingInput::Keyboard();
  keys.throttle = 1.0f;
  keys.steer = steer;
  keys.brake = brake ? 1.0f : 0.0f;
  if (TouchControls* t = touch.Get()) {
    t->SetSteer(steer);
    t->SetBrake(brake);
  }
}
