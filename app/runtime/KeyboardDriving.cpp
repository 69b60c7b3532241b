#include "app/runtime/KeyboardDriving.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/ui/InputField.h"
#include "platform/driving/DrivingInput.h"
#include "platform/driving/TouchControls.h"

using engine::Input;
using engine::KeyCode;

namespace {

constexpr KeyCode kLeft[] = {KeyCode::LeftArrow, KeyCode::A};
constexpr KeyCode kRight[] = {KeyCode::RightArrow, KeyCode::D};
constexpr KeyCode kBrake[] = {KeyCode::S, KeyCode::Space, KeyCode::DownArrow};

// Letters typed into a text field do not steer.
template <std::size_t N>
bool Held(const KeyCode (&keys)[N]) {
  if (engine::InputField::focused()) return false;
  for (KeyCode k : keys) {
    if (Input::GetKey(k)) return true;
  }
  return false;
}

// Unlike Held, this ignores text focus, so a key let go while a field has the focus still leads to
// a write.
template <std::size_t N>
bool Changed(const KeyCode (&keys)[N]) {
  for (KeyCode k : keys) {
    if (Input::GetKeyDown(k) || Input::GetKeyUp(k)) return true;
  }
  return false;
}

}  // namespace

void KeyboardDriving::Update() {
  TouchPads* p = pads.Get();
  const TouchPads::Reading held = p ? p->Read() : TouchPads::Reading{};
  const bool padsChanged = !(held == lastPads_);
  lastPads_ = held;
  const float steer = std::clamp((Held(kRight) ? 1.0f : 0.0f) - (Held(kLeft) ? 1.0f : 0.0f) + held.steer, -1.0f, 1.0f);
  const bool brake = Held(kBrake) || held.brake;
  // The pads show what the controls ask for in the frame they ask it.
  if (p) p->Show({steer, brake});
  if (!padsChanged && !Changed(kLeft) && !Changed(kRight) && !Changed(kBrake)) return;
  CarInputs& keys = DrivingInput::Keyboard();
  keys.throttle = 1.0f;
  keys.steer = steer;
  keys.brake = brake ? 1.0f : 0.0f;
  if (TouchControls* t = touch.Get()) {
    t->SetSteer(steer);
    t->SetBrake(brake);
  }
}
