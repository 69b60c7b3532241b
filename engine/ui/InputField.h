#pragma once
// A one-line text field. A press on it gives it the keyboard: typed text is added (whole
// characters, no control characters, up to the character limit), Backspace takes the last
// character away, and Return, a press elsewhere or the field going away ends the editing.
// While a field holds the keyboard, keyboard shortcuts stand aside. The field shows its text
// in its text component (with a caret while it is being edited), or its placeholder while it
// is empty.

#include <string>

#include "engine/Event.h"
#include "engine/Weak.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIText.h"

namespace engine {

class InputField : public Selectable {
 public:
  Weak<UIText> textComponent;
  Weak<Graphic> placeholder;
  int characterLimit = 0;  // characters; 0 for none

  // The field holding the keyboard, nullptr when none does.
  static InputField* focused();
  // Whether keys belong to a field this frame: one holds the keyboard, or one let it go in
  // this frame (so the Return that ended the editing presses nothing else).
  static bool TakesKeyboard();

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit); raises onValueChanged when it changed.
  void SetText(const std::string& text);
  bool isFocused() const { return focused() == this; }
  void ActivateInputField();
  // Ends the editing; raises onEndEdit with the text when the field was being edited.
  void DeactivateInputField();

  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  bool Click() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Show();
  std::string text_;
};

}  // namespace engine
