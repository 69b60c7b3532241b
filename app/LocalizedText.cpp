/*
 * Ties text elements to localization keys through observer components on the same object. Both
 * bind methods reuse an observer that is already there, so binding again changes its key instead
 * of adding a second one.
 */
#include "app/LocalizedText.h"

#include <cctype>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/UIText.h"
#include "l10n/UITextObserver.h"
#include "l10n/UITextValueObserver.h"

bool LocalizedText::IsWords(std::string_view text) {
  int letters = 0;
  for (char c : text) {
    // isalpha needs a non-negative value. Bytes from 0x80 up count singly, so one two-byte UTF-8
    // letter already passes, while "x2" does not.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u) || u >= 0x80) ++letters;
  }
  return letters >= 2;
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
  observer->SetValue(observer->value());
  return *observer;
}
