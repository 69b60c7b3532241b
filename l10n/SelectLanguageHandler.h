#pragma once
// Lets a drop-down list of language names choose the language. The scene binds the list's
// value change to SelectLanguage; the list's options follow the column order of the texts.

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/ui/Dropdown.h"

class SelectLanguageHandler : public engine::Component {
 public:
  engine::Weak<engine::Dropdown> dropDownListMultiLanguage;

  // Selects the current language's item in the list.
  void Awake() override;
  // Chooses the language named by the list's caption (the item shown as selected).
  void SelectLanguage();

 private:
  // Whether a column of the text resource has this name (case does not matter).
  static bool NamesALanguage(const std::string& name);
};
