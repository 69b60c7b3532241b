#pragma once
// Makes its toggles exclusive: switching one on switches the others off. Unless switching off
// is allowed, a press on the toggle that is on leaves it on.

#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // The toggles of the group that are on, in the order they joined.
  std::vector<Toggle*> ActiveToggles() const;
  bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
  void SetAllTogglesOff();

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  // Switches every other member off, with notification.
  void NotifyToggleOn(Toggle& on);
  std::vector<Weak<Toggle>> toggles_;
};

}  // namespace engine
