#pragma once
// Binds the texts a player reads to the language texts: each shows its key (the English
// phrase) in the current language through an observer, and changes with the language.

#include <string_view>

namespace engine {
class UIText;
}
class UITextValueObserver;

class LocalizedText {
 public:
  // Shows the key's text in `text` and keeps it in the current language.
  static engine::UIText& Bind(engine::UIText& text, std::string_view key);
  // Whether a text has words to translate (two letters in a row or more): numbers, units
  // ("600 m"), signs and single marks ("X", "◀") read the same in every language.
  static bool IsWords(std::string_view text);
  // The key's text followed by a value the caller sets on the returned observer.
  static UITextValueObserver& BindValue(engine::UIText& text, std::string_view key, std::string_view separator = " ");
};
