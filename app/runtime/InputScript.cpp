#include "app/runtime/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// True only when the whole word is a finite number: "12x" fails because two of its three
// characters are used, and "inf" and "nan" fail although stod reads them. The catch covers words
// that are no number or are out of range.
bool Number(const std::string& s, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

const std::vector<std::string>& InputScript::PadButtonNames() {
  static const std::vector<std::string> names = {"a",
                                                 "b",
                                                 "x",
                                                 "y",
                                                 "back",
                                                 "guide",
                                                 "start",
                                                 "leftstick",
                                                 "rightstick",
                                                 "leftshoulder",
                                                 "rightshoulder",
                                                 "dpup",
                                                 "dpdown",
                                                 "dpleft",
                                                 "dpright"};
  return names;
}

const std::vector<std::string>& InputScript::PadAxisNames() {
  static const std::vector<std::string> names = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
  return names;
}

bool InputScript::usesPad() const {
  return std::any_of(steps_.begin(), steps_.end(),
                     [](const Step& s) { return s.action == Step::Action::Pad || s.action == Step::Action::PadAxis; });
}

engine::Result<InputScript> InputScript::Parse(const std::string& text) {
  InputScript script;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(start, end - start);
    start = end + 1;
    auto words = Words(entry);
    if (words.empty()) continue;
    Step step;
    double at = 0;
    if (!Number(words[0], at) || at < 0) {
      return engine::Error("input step '" + entry + "' does not start with a time in seconds");
    }
    step.at = at;
    const std::string action = words.size() > 1 ? words[1] : "";
    double x = 0, y = 0;
    if (action == "click" && words.size() == 4 && Number(words[2], x) && Number(words[3], y)) {
      step.action = Step::Action::Click;
      step.x = static_cast<float>(x);
      step.y = static_cast<float>(y);
    } else if (action == "resize" && words.size() == 4 && Number(words[2], x) && Number(words[3], y) && x >= 64 &&
               y >= 64 && x <= 8192 && y <= 8192) {
      step.action = Step::Action::Resize;
      step.x = static_cast<float>(x);
      step.y = static_cast<float>(y);
    } else if (action == "drag" && words.size() == 6 && Number(words[2], x) && Number(words[3], y)) {
      double toX = 0, toY = 0;
      if (!Number(words[4], toX) || !Number(words[5], toY)) {
        return engine::Error("input step '" + entry +
                             "' is not 'T drag X0 Y0 X1 Y1', "
                             "'T type TEXT', 'T minimize', 'T restore'");
      }
      step.action = Step::Action::Drag;
      step.x = static_cast<float>(x);
      step.y = static_cast<float>(y);
      step.toX = static_cast<float>(toX);
      step.toY = static_cast<float>(toY);
    } else if (action == "click-on" && words.size() == 3) {
      step.action = Step::Action::ClickOn;
      step.name = words[2];
    } else if ((action == "key" || action == "hold" || action == "release") && words.size() == 3) {
      step.action = action == "key" ? Step::Action::Key : action == "hold" ? Step::Action::Hold : Step::Action::Release;
      step.name = words[2];
    } else if (action == "type" && words.size() == 3) {
      step.action = Step::Action::Type;
      step.name = words[2];
    } else if (action == "pad" && (words.size() == 3 || words.size() == 4)) {
      const std::string& button = words[2];
      const bool plug = button == "connect" || button == "disconnect";
      if (!plug && !Listed(PadButtonNames(), button)) {
        return engine::Error("input step '" + entry + "': no pad button " + button + "; the buttons are " +
                             Joined(PadButtonNames()) + " (or connect, disconnect)");
      }
      if (words.size() == 4) {
        if (plug || (words[3] != "down" && words[3] != "up")) {
          return engine::Error("input step '" + entry + "' is not 'T pad BUTTON [down|up]'");
        }
        step.press = words[3] == "down" ? Step::Press::Down : Step::Press::Up;
      }
      step.action = Step::Action::Pad;
      step.name = button;
    } else if (action == "axis" && words.size() == 4) {
      if (!Listed(PadAxisNames(), words[2])) {
        return engine::Error("input step '" + entry + "': no pad axis " + words[2] + "; the axes are " +
                             Joined(PadAxisNames()));
      }
      const bool trigger = words[2].find("trigger") != std::string::npos;
      if (!Number(words[3], x) || x > 1 || x < (trigger ? 0 : -1)) {
        return engine::Error("input step '" + entry + "': " + words[2] + " takes a value from " +
                             (trigger ? "0" : "-1") + " to 1");
      }
      step.action = Step::Action::PadAxis;
      step.name = words[2];
      step.x = static_cast<float>(x);
    } else if ((action == "minimize" || action == "restore") && words.size() == 2) {
      step.action = action == "minimize" ? Step::Action::Minimize : Step::Action::Restore;
    } else {
      return engine::Error("input step '" + entry +
                           "' is not 'T click X Y', 'T click-on NAME', 'T key|hold|release KEY', 'T resize W H', "
                           "'T drag X0 Y0 X1 Y1', "
                           "'T type TEXT', 'T minimize', 'T restore', 'T pad BUTTON [down|up]', 'T axis NAME VALUE'");
    }
    script.steps_.push_back(step);
  }
  std::stable_sort(script.steps_.begin(), script.steps_.end(),
                   [](const Step& a, const Step& b) { return a.at < b.at; });
  return script;
}

// After a long frame several steps can come due together. The small tolerance keeps rounding in
// the clock from delaying a step by a frame.
std::vector<InputScript::Step> InputScript::Due(double now) {
  std::vector<Step> due;
  while (next_ < steps_.size() && steps_[next_].at <= now + 1e-9) due.push_back(steps_[next_++]);
  return due;
}
