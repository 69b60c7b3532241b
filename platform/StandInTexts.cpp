#include "platform/StandInTexts.h"

namespace StandInTexts {

engine::Hook<std::string(std::string_view)> Translate("StandInTexts::Translate");

std::string Say(std::string_view english) {
  std::string text = Translate.Call(std::string(), english);
  return text.empty() ? std::string(english) : text;
}

}  // namespace StandInTexts
