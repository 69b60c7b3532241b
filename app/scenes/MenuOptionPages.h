#pragma once
// The menu's way to the language and exit pages: a Language and an Exit button under Play, a
// drop-down list of the languages in the lower-left corner, the language page (one button per
// language under its board, the current one highlighted, closing on the back key) and the
// exit page (the question, the promoted game's picture leading to its store page, Yes and No).
// Their labels follow the current language.

#include <array>
#include <string_view>

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class Dropdown;
class GameObject;
class Scene;
}  // namespace engine

class LanguageSelection;

class MenuOptionPages : public engine::Component {
 public:
  // The label keys these pages show; the shipped texts hold each of them in every language.
  static constexpr std::array kLabels = {std::string_view("Language"),
                                         std::string_view("Exit"),
                                         std::string_view("Close"),
                                         std::string_view("More Games"),
                                         std::string_view("Do you want to exit"),
                                         std::string_view("Yes"),
                                         std::string_view("No")};

  // Builds the buttons and both pages (hidden) into the scene.
  static MenuOptionPages& Build(engine::Scene& scene);
  // The language page with its buttons, hidden, under parent; usable by any scene that shows
  // the language page.
  static LanguageSelection& BuildLanguagePage(engine::GameObject& parent);

  void ShowLanguagePage();
  void ShowExitPage();
  engine::GameObject* languagePage() const { return languagePage_.Get(); }
  engine::GameObject* exitPage() const { return exitPage_.Get(); }

  // Keeps the drop-down on the current language when the page's buttons change it.
  void Update() override;

 private:
  engine::Weak<engine::GameObject> languagePage_;
  engine::Weak<engine::GameObject> exitPage_;
  engine::Weak<engine::Dropdown> dropdown_;
};
