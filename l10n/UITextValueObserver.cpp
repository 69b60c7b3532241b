/*
 * Stores label and value separately as they arrive and rebuilds the whole line from both, so
 * either may come first.
 */
#include "l10n/UITextValueObserver.h"

#include "engine/GameObject.h"
#include "engine/ui/UIText.h"
#include "l10n/L10nLog.h"

void UITextValueObserver::SetValue(std::string value) {
  // An unchanged value skips the redraw only once a label has arrived.
  if (value == value_ && hasLabel_) return;
  value_ = std::move(value);
  Refresh();
}

void UITextValueObserver::OnLanguageChanged(const std::string& value) {
  label_ = value;
  hasLabel_ = true;
  Refresh();
}

void UITextValueObserver::Refresh() {
  auto* text = gameObject().GetComponent<engine::UIText>();
  if (!text) {
    L10nLog::ErrorOnce("UITextValueObserver on " + gameObject().name() + " has no text for '" + key + "'");
    return;
  }
  // Until the language's text arrives (a scene still loading) the key itself reads.
  const std::string& label = hasLabel_ ? label_ : key;
  // An empty label or value drops the separator too: label "Coins", separator " " and value "5"
  // give "Coins 5", but an empty value gives "Coins".
  if (label.empty()) {
    text->SetText(value_);
  } else if (value_.empty()) {
    text->SetText(label);
  } else {
    text->SetText(label + separator + value_);
  }
}

void UITextValueObserver::Show(engine::UIText* text, const std::string& englishLabel, const std::string& separator,
                               std::string value) {
  if (!text) return;
  // With an observer present, englishLabel and separator are ignored in favour of the observer's
  // own label and separator.
  if (auto* observer = text->gameObject().GetComponent<UITextValueObserver>()) {
    observer->SetValue(std::move(value));
  } else {
    text->SetText(englishLabel + separator + value);
  }
}
