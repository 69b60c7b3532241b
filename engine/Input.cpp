#include "engine/Input.h"

#include <array>
#include <cstddef>

#include "engine/SystemHook.h"
#include "engine/Time.h"

namespace engine {
namespace {

// Frame numbers at which each key last went down and came up; 0 is never.
struct KeyState {
  long downFrame = 0;
  long upFrame = 0;
};

struct InputState {
  std::array<KeyState, static_cast<std::size_t>(KeyCode::Count)> keys{};
  SystemHook hook{nullptr, nullptr, [this] { keys = {}; }};
};

InputState& S() {
  static InputState state;
  return state;
}

KeyState* Find(KeyCode key) {
  auto index = static_cast<std::size_t>(key);
  if (key == KeyCode::None || index >= S().keys.size()) return nullptr;
  return &S().keys[index];
}

bool Held(const KeyState& k, long frame) {
  if (k.downFrame == 0 || frame < k.downFrame) return false;
  return k.upFrame < k.downFrame || frame < k.upFrame;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
  const KeyState* k = Find(key);
  return k && Held(*k, Time::frameCount());
}

bool Input::GetKeyDown(KeyCode key) {
  const KeyState* k = Find(key);
  return k && k->downFrame != 0 && k->downFrame == Time::frameCount();
}

bool Input::GetKeyUp(KeyCode key) {
  const KeyState* k = Find(key);
  return k && k->upFrame != 0 && k->upFrame == Time::frameCount() && k->downFrame < k->upFrame;
}

void Input::SetKey(KeyCode key, bool down) {
  KeyState* k = Find(key);
  if (!k) return;
  const long next = Time::frameCount() + 1;
  if (down) {
    if (Held(*k, next)) return;  // a repeat while held is no new press
    k->downFrame = next;
  } else {
    if (!Held(*k, next)) return;
    k->upFrame = next == k->downFrame ? next + 1 : next;  // a press and release between frames
  }
}

void Input::PressKey(KeyCode key) {
  KeyState* k = Find(key);
  if (!k) return;
  const long next = Time::frameCount() + 1;
  k->downFrame = next;
  k->upFrame = next + 1;
}

}  // namespace engine
