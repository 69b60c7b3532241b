/*
 * Attaches the observers that keep a text in the player's language, and decides which texts need
 * one. Binding again reuses the observer already on the object, so a text never collects two of
 * the same kind through these calls.
 */
#include "app/scenes/LocalizedText.h"

#include <cctype>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/UIText.h"
#include "l10n/UITextObserver.h"
#include "l10n/UITextValueObserver.h"

bool LocalizedText::IsWords(std::string_view text) {
  int run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    bool letter = std::isalpha(u) != 0;
    if (u >= 0xC0) {
      // A letter beyond ASCII (é, ß, ñ, Cyrillic...) starts with a two-byte lead; the marks of
      // the three-byte block from U+2000 (arrows, shapes, signs) are none.
      letter = u < 0xE0 || (u >= 0xE3 && u < 0xF0);
      while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
    }
    // Anything but a letter restarts the count: "600 m" never gets past 1 and is no words, while
    // "2x coins" reaches 2 at "co".
    run = letter ? run + 1 : 0;
    if (run >= 2) return true;
  }
  return false;
}

engine::UIText& LocalizedText::Bind(engine::UIText& text, std::string_view key) {
  text.SetText(std::string(key));
  engine::GameObject& g = text.gameObject();
  UITextObserver* observer = g.GetComponent<UITextObserver>();
  if (!observer) observer = &g.AddComponent<UITextObserver>();
  observer->SetKey(std::string(key));
  return text;
}

UITextValueObserver& LocalizedText::BindValue(engine::UIText& text, std::string_view key, std::string_view separator) {
  engine::GameObject& g = text.gameObject();
  UITextValueObserver* observer = g.GetComponent<UITextValueObserver>();
  if (!observer) observer = &g.AddComponent<UITextValueObserver>();
  observer->separator = std::string(separator);
  observer->SetKey(std::string(key));
  // Setting the value it already has makes the observer take up the new key and separator without
  // losing the value.
  observer->SetValue(observer->value());
  return *observer;
}
