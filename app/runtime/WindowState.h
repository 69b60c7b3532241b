#pragma once
// How the player left the game's window: its size and place, the display it was on, and
// whether it was full screen or maximised. Kept as `window.json` in the data folder beside the
// preference store and read at the next start; a missing, unreadable or half-written file is
// no state (the defaults), and a value out of range is dropped on its own, so a bad file
// never keeps the window from opening.

#include <optional>
#include <string>

#include "engine/Result.h"

struct WindowState {
  static constexpr const char* kFileName = "window.json";
  static constexpr int kMinSide = 64;
  static constexpr int kMaxSide = 8192;

  bool fullscreen = false;
  bool maximized = false;
  // The windowed size and place (kept while full screen, for the return from it).
  std::optional<int> width, height;
  std::optional<int> x, y;
  std::optional<int> display;

  // The state in `dataDir`; the defaults when there is none to be read.
  static WindowState Load(const std::string& dataDir);
  // Written atomically.
  engine::Result<void> Save(const std::string& dataDir) const;

  static WindowState FromJson(const std::string& text);
  std::string ToJson() const;

  bool operator==(const WindowState&) const = default;
};
