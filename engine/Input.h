#pragma once
// Keyboard, device keys and the pointer as the frames see them: a change the platform reports
// between two frames (or during one) shows in the next frame, so "went down this frame" holds
// for exactly one frame. The window (or a test) feeds it; game code only reads it. Main thread
// only.

#include <functional>
#include <string>

#include "engine/Vector2.h"

namespace engine {

enum class KeyCode {
  None,
  Escape,  // also the device back key
  Return,
  Space,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  P,
  A,
  D,
  S,
  W,
  Backspace,
  Tab,
  Shift,   // either shift key
  Submit,  // presses a page's main button whatever has the focus (a gamepad's Start on a page)
  Count
};

class Input {
 public:
  // Held during this frame.
  static bool GetKey(KeyCode key);
  // Went down in this frame.
  static bool GetKeyDown(KeyCode key);
  // Came up in this frame.
  static bool GetKeyUp(KeyCode key);

  // The platform reports a key going down or up; it shows from the next frame on.
  static void SetKey(KeyCode key, bool down);
  // A tap: down in the next frame, up in the one after.
  static void PressKey(KeyCode key);

  // A window on top that takes keys before the game does, as a focused dialog on a phone takes
  // the back key: a key going down is offered to the takers, the newest first, and one that a
  // taker keeps (returns true for) never shows as down or held. Remove it with its number.
  using KeyTaker = std::function<bool(KeyCode)>;
  static int AddKeyTaker(KeyTaker taker);
  static void RemoveKeyTaker(int id);

  // The pointer (mouse or primary touch), in screen pixels from the lower-left corner, y up.
  static constexpr int kMouseButtons = 3;  // 0 left (the touch), 1 right, 2 middle
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static void SetMousePosition(Vector2 screenPoint);
  static void SetMouseButton(int button, bool down);

  // How far the mouse wheel turned for this frame, in notches (y positive away from the
  // player, x to the right); zero when it did not turn.
  static Vector2 mouseScrollDelta();
  // The platform reports a wheel turn; it shows in the next frame, added to any before it.
  static void AddMouseScroll(Vector2 notches);

  // The text typed for this frame (UTF-8; empty when none), for text fields.
  static const std::string& inputString();
  // The platform reports typed text; it shows in the next frame, joined to any typed before.
  static void AddInputText(const std::string& text);
};

}  // namespace engine
