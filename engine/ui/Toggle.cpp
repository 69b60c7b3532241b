#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

Toggle::~Toggle() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(*this);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get()) old->Unregister(*this);
  group_ = Weak<ToggleGroup>(group);
  if (group) {
    group->Register(*this);
    // Joining a group that already has a toggle on keeps the group's choice.
    if (isOn_) {
      for (Toggle* other : group->ActiveToggles()) {
        if (other != this) {
          isOn_ = false;
          break;
        }
      }
    }
  }
}

void Toggle::SetIsOn(bool on) { Apply(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Apply(on, false); }

void Toggle::Apply(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group_.Get();
  if (!on && g && !g->allowSwitchOff) {
    // The one that is on stays on: a group without switch-off always has a choice.
    bool otherOn = false;
    for (Toggle* t : g->ActiveToggles()) otherOn = otherOn || t != this;
    if (!otherOn) return;
  }
  isOn_ = on;
  if (on && g) g->NotifyToggleOn(*this);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetIsOnFromGroup(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

bool Toggle::Click() {
  if (!IsInteractable()) return false;
  SetIsOn(!isOn_);
  return true;
}

}  // namespace engine
