#pragma once
// What a settings page can change about the game's window: full screen or not. The window's
// front end offers it while a window is open; a run without one has none, so `Current()` is
// nullptr and a page hides (or greys out) its full-screen choice. A change is kept for the
// next start at once, as F11 or Alt+Enter keep theirs.
//
//   if (DisplaySettings* display = DisplaySettings::Current())
//     display->SetFullscreen(!display->IsFullscreen());

class DisplaySettings {
 public:
  // The open window's settings; nullptr without a window.
  static DisplaySettings* Current();

  virtual bool IsFullscreen() const = 0;
  // Borderless full screen on the display the window is on, or back to the window as it was.
  virtual void SetFullscreen(bool on) = 0;

 protected:
  DisplaySettings() = default;
  virtual ~DisplaySettings() = default;
  DisplaySettings(const DisplaySettings&) = delete;
  DisplaySettings& operator=(const DisplaySettings&) = delete;
  // The front end offers itself when its window opens and withdraws when it closes.
  static void SetCurrent(DisplaySettings* settings);
};
