/*
 * Keeps weak references to the member toggles in joining order and switches them off on request.
 * Toggle calls NotifyToggleOn after setting its own state and before raising its own event.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::Register(Toggle& toggle) {
  for (auto& t : toggles_) {
    if (t.Get() == &toggle) return;
  }
  toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  // Entries whose toggle is gone are dropped in the same pass.
  std::erase_if(toggles_, [&](const Weak<Toggle>& t) { return !t || t.Get() == &toggle; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> on;
  for (auto& t : toggles_) {
    if (Toggle* toggle = t.Get(); toggle && toggle->isOn()) on.push_back(toggle);
  }
  return on;
}

void ToggleGroup::SetAllTogglesOff() {
  // The members' listeners may change the group; work on a copy.
  auto members = toggles_;
  for (auto& t : members) {
    if (Toggle* toggle = t.Get()) toggle->SetIsOnFromGroup(false);
  }
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
  auto members = toggles_;
  for (auto& t : members) {
    // SetIsOnFromGroup bypasses Apply, so allowSwitchOff is not consulted and the group is not
    // notified again.
    if (Toggle* toggle = t.Get(); toggle && toggle != &on) toggle->SetIsOnFromGroup(false);
  }
}

}  // namespace engine
