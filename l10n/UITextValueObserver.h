#pragma once
// Shows its key's text followed by a value its owner keeps up to date (a count, a distance,
// a time) in the interface text of its own object: "Kills 12" reads "Tötungen 12" in German
// while the number stays the owner's.

#include <string>

#include "l10n/Observer.h"

namespace engine {
class UIText;
}

class UITextValueObserver : public Observer {
 public:
  // Put between the key's text and the value.
  std::string separator = " ";

  void SetValue(std::string value);
  const std::string& value() const { return value_; }
  void OnLanguageChanged(const std::string& value) override;

  // Sets the value on the observer of the text's object, or, when it has none, shows the
  // English label and the value as they are.
  static void Show(engine::UIText* text, const std::string& englishLabel, const std::string& separator,
                   std::string value);

 private:
  void Refresh();
  std::string label_;
  std::string value_;
  bool hasLabel_ = false;
};
