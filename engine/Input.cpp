#include "engine/Input.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/SystemHook.h"
#include "engine/Time.h"

namespace engine {
namespace {

// Frame numbers at which a key or button last went down and came up; 0 is never.
struct KeyState {
  long downFrame = 0;
  long upFrame = 0;
  bool taken = false;  // kept by a key taker since it went down, until it comes up
};

struct InputState {
  std::array<KeyState, static_cast<std::size_t>(KeyCode::Count)> keys{};
  std::array<KeyState, Input::kMouseButtons> buttons{};
  Vector2 mouse{0, 0};
  std::string typed;
  long typedFrame = 0;
  Vector2 scroll{0, 0};
  long scrollFrame = 0;
  std::vector<std::pair<int, Input::KeyTaker>> takers;
  int nextTaker = 0;
  // A fresh engine (a new test) starts with nothing held.
  SystemHook hook{nullptr, nullptr, [this] {
                    keys = {};
                    buttons = {};
                    mouse = {0, 0};
                    typed.clear();
                    typedFrame = 0;
                    scroll = {0, 0};
                    scrollFrame = 0;
                    takers.clear();
                  }};
};

InputState& S() {
  static InputState state;
  return state;
}

KeyState* Find(KeyCode key) {
  auto index = static_cast<std::size_t>(key);
  // None has a slot in the array, but it is refused here like an index out of range; callers take
  // null as a key that is never down.
  if (key == KeyCode::None || index >= S().keys.size()) return nullptr;
  return &S().keys[index];
}

KeyState* FindButton(int button) {
  if (button < 0 || button >= Input::kMouseButtons) return nullptr;
  return &S().buttons[static_cast<std::size_t>(button)];
}

bool Held(const KeyState& k, long frame) {
  // A press stamped for a later frame is not held yet.
  if (k.downFrame == 0 || frame < k.downFrame) return false;
  // An upFrame below downFrame belongs to an earlier press. Otherwise the release frame itself no
  // longer counts: down 5 and up 8 is held in frames 5, 6 and 7.
  return k.upFrame < k.downFrame || frame < k.upFrame;
}

bool IsHeld(const KeyState* k) { return k && Held(*k, Time::frameCount()); }

// Without the test for 0, a key never pressed would match in a frame numbered 0.
bool WentDown(const KeyState* k) { return k && k->downFrame != 0 && k->downFrame == Time::frameCount(); }

bool CameUp(const KeyState* k) {
  return k && k->upFrame != 0 && k->upFrame == Time::frameCount() && k->downFrame < k->upFrame;
}

void Set(KeyState* k, bool down) {
  if (!k) return;
  const long next = Time::frameCount() + 1;
  if (down) {
    if (Held(*k, next)) return;  // a repeat while held is no new press
    if (k->upFrame == next && k->downFrame != 0 && k->downFrame < next) {
      // Let go and pressed again between two frames: it never came up (one device let go as
      // another took it).
      k->upFrame = k->downFrame - 1;
      return;
    }
    k->downFrame = next;
  } else {
    if (!Held(*k, next)) return;
    k->upFrame = next == k->downFrame ? next + 1 : next;  // a press and release between frames
  }
}

// Whether a window on top keeps this press. A taker may add or remove takers while it runs.
bool Taken(KeyCode key) {
  const auto takers = S().takers;
  for (auto it = takers.rbegin(); it != takers.rend(); ++it) {
    if (it->second && it->second(key)) return true;
  }
  return false;
}

}  // namespace

bool Input::GetKey(KeyCode key) { return IsHeld(Find(key)); }
bool Input::GetKeyDown(KeyCode key) { return WentDown(Find(key)); }
bool Input::GetKeyUp(KeyCode key) { return CameUp(Find(key)); }
void Input::SetKey(KeyCode key, bool down) {
  KeyState* k = Find(key);
  if (!k) return;
  // A key kept by a taker stays with it, repeats and all, until it comes up; a repeat of a
  // key the game holds was offered when it went down.
  if (k->taken) {
    k->taken = down;
    return;
  }
  if (down && !Held(*k, Time::frameCount() + 1) && Taken(key)) {
    k->taken = true;
    return;
  }
  Set(k, down);
}

void Input::PressKey(KeyCode key) {
  KeyState* k = Find(key);
  if (!k || Taken(key)) return;
  const long next = Time::frameCount() + 1;
  k->downFrame = next;
  k->upFrame = next + 1;
}

int Input::AddKeyTaker(KeyTaker taker) {
  const int id = ++S().nextTaker;
  S().takers.emplace_back(id, std::move(taker));
  return id;
}

void Input::RemoveKeyTaker(int id) {
  std::erase_if(S().takers, [id](const auto& t) { return t.first == id; });
}

Vector2 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int button) { return IsHeld(FindButton(button)); }
bool Input::GetMouseButtonDown(int button) { return WentDown(FindButton(button)); }
bool Input::GetMouseButtonUp(int button) { return CameUp(FindButton(button)); }
// The position carries no frame stamp, so it reads back at once, unlike the buttons.
void Input::SetMousePosition(Vector2 screenPoint) { S().mouse = screenPoint; }
void Input::SetMouseButton(int button, bool down) { Set(FindButton(button), down); }

Vector2 Input::mouseScrollDelta() { return S().scrollFrame == Time::frameCount() ? S().scroll : Vector2{0, 0}; }

void Input::AddMouseScroll(Vector2 notches) {
  const long next = Time::frameCount() + 1;
  // The first report for a frame drops the older total and later ones add to it: 1 and 2 notches
  // during frame 7 read as 3 in frame 8.
  if (S().scrollFrame != next) {
    S().scroll = {0, 0};
    S().scrollFrame = next;
  }
  S().scroll += notches;
}

const std::string& Input::inputString() {
  // The result is a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  return S().typedFrame == Time::frameCount() ? S().typed : none;
}

void Input::AddInputText(const std::string& text) {
  const long next = Time::frameCount() + 1;
  if (S().typedFrame != next) {
    S().typed.clear();
    S().typedFrame = next;
  }
  S().typed += text;
}

}  // namespace engine
