#pragma once
// Keyboard and device keys as the frames see them: a change the platform reports between two
// frames (or during one) shows in the next frame, so "went down this frame" holds for exactly
// one frame. Main thread only.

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
};

}  // namespace engine
