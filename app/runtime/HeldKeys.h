#pragma once
// The engine's keys as several devices hold them: the keyboard, and each gamepad's buttons,
// d-pad, stick and trigger. A key stays down while any of them holds it, so letting go of the
// d-pad does not release an arrow key the keyboard still holds, and a pad unplugged mid-press
// lets go of exactly what it held.
//
// A gamepad plays as the keys do: the d-pad and the left stick are the arrow keys (steer, or
// move the focus on a page), the right trigger brakes, A is Return, Back is the back key.
// Some buttons mean what the moment needs: at the wheel B brakes and Start pauses; on a page
// B is the back key and Start presses the main button whatever has the focus (on the pause
// page, Resume).

#include <cstdint>
#include <map>
#include <set>

#include "engine/Input.h"

class HeldKeys {
 public:
  // The game controller's buttons and axes, in the game controller API's order.
  enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
  };
  enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

  // A stick or trigger counts as pressed past kPressAt and as let go again below kReleaseAt,
  // so a thumb resting near the threshold does not flicker the key.
  static constexpr float kPressAt = 0.5f;
  static constexpr float kReleaseAt = 0.35f;

  // The key a button stands for; `driving`: the car is on the road with no page over it.
  static engine::KeyCode KeyFor(PadButton button, bool driving);

  // A keyboard key (any number per engine key: Escape and the device back key both are Escape).
  void Keyboard(std::int32_t sdlKey, engine::KeyCode key, bool down);
  // A pad's button went down or up; what it stands for is fixed when it goes down.
  void Button(std::int32_t pad, PadButton button, bool down, bool driving);
  // A pad's axis moved: sticks -1 (left, up) to 1, triggers 0 to 1.
  void Axis(std::int32_t pad, PadAxis axis, float value, bool driving);
  // The pad is gone: whatever it held comes up.
  void Unplug(std::int32_t pad);
  // Everything comes up (the window lost the keyboard; no key-up will come).
  void Clear();

  bool Held(engine::KeyCode key) const;

 private:
  // A holder: the keyboard key, or a pad's control (with the axis direction).
  using Source = std::int64_t;
  static Source PadSource(std::int32_t pad, int control);
  void Hold(engine::KeyCode key, Source source, bool down);
  void ReleaseSource(Source source);

  std::map<engine::KeyCode, std::set<Source>> holders_;
  // What each pad control was taken for when it went down, so it comes up as the same key.
  std::map<Source, engine::KeyCode> taken_;
};
