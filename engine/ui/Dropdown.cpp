#include "engine/ui/Dropdown.h"

#include <algorithm>

namespace engine {

int Dropdown::Clamp(int index) const {
  if (options_.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options_.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetValue(int index) {
  int v = Clamp(index);
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  onValueChanged.Invoke(v);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = Clamp(index);
  RefreshShownValue();
}

std::string Dropdown::shownText() const {
  if (const UIText* caption = captionText.Get()) return caption->text();
  if (options_.empty()) return "";
  return options_[static_cast<std::size_t>(value_)].text;
}

void Dropdown::RefreshShownValue() {
  UIText* caption = captionText.Get();
  if (!caption) return;
  caption->SetText(options_.empty() ? std::string() : options_[static_cast<std::size_t>(value_)].text);
}

bool Dropdown::Click() {
  if (!IsInteractable()) return false;
  if (!options_.empty()) SetValue((value_ + 1) % static_cast<int>(options_.size()));
  return true;
}

}  // namespace engine
