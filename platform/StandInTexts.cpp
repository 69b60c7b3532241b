#include "platform/StandInTexts.h"

namespace StandInTexts {

engine::Hook<std::string(std::string_view)> Translate("StandInTexts::Translate");

std::string Say(std::string_view english) {
  std::string text = Translate.Call(std::string(), english);
  return text.empty() ? std::string(english) : text;
}

std::string Say(std::string_view english, std::string_view field, std::string_view value) {
  std::string text = Say(english);
  // Replaced once: a value that holds the field's own spelling is not read again.
  if (const auto at = text.find(field); at != std::string::npos) text.replace(at, field.size(), value);
  return text;
}

}  // namespace StandInTexts
