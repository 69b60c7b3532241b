#pragma once
// Timed input for tests and demos, given on the command line: "SECONDS ACTION ARGS" entries
// separated by ';', in real seconds of the engine clock. Actions: `click X Y` (window
// coordinates from the top-left), `click-on NAME` (the centre of the named interface element
// at that moment), `key NAME` (a tap), `hold NAME` and `release NAME` (SDL key names such as
// P, Escape, Left, Space), `resize W H` (the window's size). The program turns each into what
// a person would cause: SDL events, or the window resized. `drag X0 Y0 X1 Y1` presses at the
// first point, moves the pointer to the second over kDragFrames frames and releases there, as
// a finger swiping a slider or a scroll row would. `type TEXT` enters TEXT (no spaces) as typed
// characters into the focused text field; `minimize` and `restore` send the app to the
// background and bring it back, as a phone's home key and return would.
//
// A gamepad: `pad BUTTON` taps a button, `pad BUTTON down` and `pad BUTTON up` hold and let
// go (the game controller's names: a, b, x, y, back, guide, start, leftstick, rightstick,
// leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright); `axis NAME VALUE` moves a
// stick or trigger (leftx, lefty, rightx, righty from -1 to 1, lefttrigger, righttrigger from
// 0 to 1). The program plugs in a virtual pad at the first pad step (`pad connect` does it
// explicitly, `pad disconnect` unplugs it), which then reaches the game as any pad would.

#include <string>
#include <vector>

#include "engine/Result.h"

class InputScript {
 public:
  static constexpr int kDragFrames = 12;
  struct Step {
    double at = 0;
    enum class Action {
      Click,
      ClickOn,
      Key,
      Hold,
      Release,
      Resize,
      Drag,
      Type,
      Minimize,
      Restore,
      Pad,      // name: a button, or "connect" / "disconnect"
      PadAxis,  // name: the axis; x: its value
    } action = Action::Click;
    float x = 0, y = 0;
    float toX = 0, toY = 0;  // where a drag ends
    std::string name;
    enum class Press { Tap, Down, Up } press = Press::Tap;  // pad buttons
  };

  // The game controller's button and axis names, in its order.
  static const std::vector<std::string>& PadButtonNames();
  static const std::vector<std::string>& PadAxisNames();
  bool usesPad() const;

  // The reason instead when the text is not a valid script.
  static engine::Result<InputScript> Parse(const std::string& text);

  // The steps whose time has come, each once, in order.
  std::vector<Step> Due(double now);
  bool finished() const { return next_ >= steps_.size(); }
  const std::vector<Step>& steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};
