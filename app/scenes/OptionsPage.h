#pragma once
// The options page: the player's settings in sections down a panel, each section a title and
// its rows. It opens from the menu and from the pause page, holds an entry on the back stack
// while open (the back key closes it), and keeps every change in the preference store at once.
// The sound section sets the music's and the effects' volumes (0 to 100 in steps of 10) and
// mutes each.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine
class CallMethod;

class OptionsPage : public engine::Component {
 public:
  // The label keys the page shows; the shipped texts hold each of them in every language.
  static constexpr std::array kLabels = {
      std::string_view("Options"), std::string_view("Sound"),  std::string_view("Music"), std::string_view("Effects"),
      std::string_view("Mute"),    std::string_view("Unmute"), std::string_view("Close")};
  static constexpr int kStep = 10;
  static constexpr float kPanelWidth = 680, kPanelHeight = 460;
  static constexpr float kRowHeight = 60, kSectionTitleHeight = 48, kSectionGap = 12;

  // The page, hidden, over whatever `parent` holds (a canvas).
  static OptionsPage& Build(engine::GameObject& parent);

  // A new section under the last one: its title (a key of the language texts), and a body
  // `rows` rows high to fill, kRowHeight apart from kSectionTitleHeight under its top. The
  // panel grows to hold it.
  engine::GameObject& AddSection(const std::string& name, const std::string& titleKey, int rows);

  void Show();
  void Close();

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct VolumeRow {
    const char* key;       // the preference holding the volume
    const char* mutedKey;  // the one holding the mute
    int fallback;
    engine::Weak<engine::UIText> value, muteLabel;
  };
  void BuildSoundSection();
  void Change(VolumeRow& row, int delta);
  void ToggleMute(VolumeRow& row);
  void Refresh();

  engine::Weak<engine::GameObject> panel_, sections_;
  float sectionsHeight_ = 0;
  std::array<VolumeRow, 2> rows_{};
  std::shared_ptr<CallMethod> entry_;
};
