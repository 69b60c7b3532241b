#pragma once
// The options page: the player's settings on tabs under the page's title (Sound, Display,
// Keyboard, Gamepad, Language), each tab a sheet of sections and each section a title and its
// rows. Only the chosen tab's sheet shows, so every sheet has the whole panel and the page fits
// a short landscape window as well as a portrait one; the tabs are buttons like the others, so
// the mouse, the keys and a pad reach every control. It opens from the menu and from the pause
// page, holds an entry on the back stack while open (the back key closes it), and keeps every
// change in the preference store at once (handed to the writer then, not a second later).
//
// The sound section sets the music's and the effects' volumes (0 to 100 in steps of 10) and
// mutes each. The display section turns full screen on and off (following F11 and Alt+Enter
// while the page is open); a run without a window shows the choice greyed out. The keyboard's
// and the gamepad's sections show what each control does. The language section chooses the
// language as the language page does: every text changes at once.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class Button;
class GameObject;
class UIText;
}  // namespace engine
class CallMethod;

class OptionsPage : public engine::Component {
 public:
  // The label keys the page shows; the shipped texts hold each of them in every language.
  static constexpr std::array kLabels = {
      std::string_view("Options"),
      std::string_view("Sound"),
      std::string_view("Music"),
      std::string_view("Effects"),
      std::string_view("Mute"),
      std::string_view("Unmute"),
      std::string_view("Close"),
      std::string_view("Display"),
      std::string_view("Full screen"),
      std::string_view("On"),
      std::string_view("Off"),
      std::string_view("Keyboard"),
      std::string_view("Gamepad"),
      std::string_view("Language"),
      std::string_view("Steer"),
      std::string_view("Brake"),
      std::string_view("Pause"),
      std::string_view("Back"),
      std::string_view("Choose"),
      std::string_view("Move the focus"),
      std::string_view("Arrows or A/D"),
      std::string_view("S, Space or Down"),
      std::string_view("Esc key"),
      std::string_view("Return key"),
      std::string_view("Arrows, Tab or Shift+Tab"),
      std::string_view("F11 or Alt+Enter"),
      std::string_view("Left stick or d-pad"),
      std::string_view("Right trigger or B"),
      std::string_view("Start button"),
      std::string_view("B or Back button"),
      std::string_view("A button"),
      std::string_view("D-pad or left stick"),
  };
  static constexpr int kStep = 10;
  static constexpr float kPanelWidth = 680;
  static constexpr float kRowHeight = 60, kSectionTitleHeight = 48, kSectionGap = 12;
  // The rows of the keyboard's and the gamepad's sections: one a control, closer together.
  static constexpr float kControlRowHeight = 40;
  // The title and the tabs above the sheet, the close button under it.
  static constexpr float kTitleHeight = 86, kTabsHeight = 66, kFooterHeight = 100;

  // The tabs, in their order along the strip.
  enum class Tab { Sound, Display, Keyboard, Gamepad, Language };
  static constexpr int kTabCount = 5;

  // The page, hidden, over whatever `parent` holds (a canvas).
  static OptionsPage& Build(engine::GameObject& parent);

  // A new section under the last one on the tab shown now: its title (a key of the language
  // texts), and a body `rows` rows high to fill, kRowHeight apart from kSectionTitleHeight
  // under its top. The panel grows to hold it.
  engine::GameObject& AddSection(const std::string& name, const std::string& titleKey, int rows);

  // Shows the tab's sheet (and highlights its button); the page opens on the sound tab.
  void ShowTab(Tab tab);
  Tab shownTab() const { return shown_; }

  void Show();
  void Close();

  void OnEnable() override;
  void OnDisable() override;
  // Follows what can change while the page is open without it: full screen (F11, Alt+Enter,
  // a window that appears or goes) and the language (the drop-down, the language page).
  void Update() override;

 private:
  struct VolumeRow {
    const char* key;       // the preference holding the volume
    const char* mutedKey;  // the one holding the mute
    int fallback;
    engine::Weak<engine::UIText> value, muteLabel;
  };
  struct Sheet {
    engine::Weak<engine::GameObject> sheet;
    engine::Weak<engine::Button> button;
    float height = 0;
  };
  void AddTab(const std::string& name, const std::string& titleKey);
  engine::GameObject& AddSectionOfHeight(const std::string& name, const std::string& titleKey, float body);
  void BuildSoundSection();
  void BuildDisplaySection();
  void BuildControlsSection(const std::string& name, const std::string& titleKey,
                            const std::vector<std::pair<const char*, const char*>>& rows);
  void BuildLanguageSection();
  void Change(VolumeRow& row, int delta);
  void ToggleMute(VolumeRow& row);
  void ToggleFullscreen();
  void ChooseLanguage(int index);
  void Refresh();
  void RefreshDisplay();
  void RefreshLanguages();
  void LayOut();

  engine::Weak<engine::GameObject> panel_, sections_;
  std::vector<Sheet> sheets_;
  Tab shown_ = Tab::Sound;
  std::array<VolumeRow, 2> rows_{};
  engine::Weak<engine::Button> fullscreen_;
  engine::Weak<engine::UIText> fullscreenLabel_;
  int shownFullscreen_ = -1;  // what the display row shows: -1 nothing yet, 2 no window
  std::vector<engine::Weak<engine::Button>> languages_;
  int shownLanguage_ = -1;
  std::shared_ptr<CallMethod> entry_;
};
