/*
 * Edits one line of text from the frame's input. A single weak holder shared by the fields names
 * the one being edited, so activating a field first ends the editing of another. Update feeds
 * typed characters through Append, then applies Backspace, redraws through Show, raises the change
 * event and lets Return end the editing. Each way of ending goes through DeactivateInputField,
 * which also records the frame so that TakesKeyboard still holds for the rest of it.
 */
#include "engine/ui/InputField.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/UIRaycaster.h"

namespace engine {
namespace {

Weak<InputField> holder;
long releasedFrame = -1;  // the frame in which a field last let the keyboard go

// Byte length of a UTF-8 character from its first byte; a byte that starts none counts as 1, so
// the loops using it keep advancing.
std::size_t CharLength(unsigned char c) {
  return c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
}

std::size_t Characters(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += CharLength(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// Adds whole characters of typed, leaving out control characters, while the limit allows.
bool Append(std::string& text, const std::string& typed, int limit) {
  bool changed = false;
  std::size_t count = Characters(text);
  for (std::size_t i = 0; i < typed.size();) {
    const unsigned char c = static_cast<unsigned char>(typed[i]);
    const std::size_t len = CharLength(c);
    if (i + len > typed.size()) break;  // a character cut short
    // With a limit of 5 and "abcd" in the field, typing "xyz" adds just the x.
    if (limit > 0 && count >= static_cast<std::size_t>(limit)) break;
    if (c >= 0x20 && c != 0x7F) {
      text.append(typed, i, len);
      ++count;
      changed = true;
    }
    i += len;
  }
  return changed;
}

bool EraseLast(std::string& text) {
  if (text.empty()) return false;
  // Steps back over continuation bytes (10xxxxxx) to the character's first byte: "aé" is 61 C3 A9,
  // so end goes from 2 to 1 and "a" remains.
  std::size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.erase(end);
  return true;
}

}  // namespace

InputField* InputField::focused() {
  InputField* f = holder.Get();
  return f && f->isActiveAndEnabled() ? f : nullptr;
}

void InputField::SetText(const std::string& text) {
  std::string next;
  Append(next, text, characterLimit);
  if (next == text_) return;
  text_ = std::move(next);
  Show();
  onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  if (InputField* other = focused(); other && other != this) other->DeactivateInputField();
  holder = this;
  Show();
}

bool InputField::TakesKeyboard() { return focused() || releasedFrame == Time::frameCount(); }

void InputField::DeactivateInputField() {
  if (holder.Get() != this) return;
  // Cleared before Show and the event, so the caret is gone and a listener that calls this again
  // returns at the check above.
  holder.Reset();
  releasedFrame = Time::frameCount();
  Show();
  onEndEdit.Invoke(text_);
}

bool InputField::Click() {
  if (!IsInteractable()) return false;
  ActivateInputField();
  return true;
}

void InputField::OnDisable() { DeactivateInputField(); }

void InputField::Update() {
  if (!isFocused()) {
    Show();
    return;
  }
  // A press that starts anywhere but on this field ends the editing.
  if (Input::GetMouseButtonDown(0) && UIRaycaster::Raycast(Input::mousePosition()) != this) {
    DeactivateInputField();
    return;
  }
  bool changed = Append(text_, Input::inputString(), characterLimit);
  // EraseLast stands first in the || so that it still runs when typing has already changed the
  // text.
  if (Input::GetKeyDown(KeyCode::Backspace)) changed = EraseLast(text_) || changed;
  Show();
  if (changed) onValueChanged.Invoke(text_);
  if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::Show() {
  const bool editing = isFocused();
  if (UIText* t = textComponent.Get()) t->SetText(editing ? text_ + "|" : text_);
  if (Graphic* p = placeholder.Get()) {
    const bool shown = text_.empty() && !editing;
    if (p->enabled() != shown) p->SetEnabled(shown);
  }
}

}  // namespace engine
