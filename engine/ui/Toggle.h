#pragma once
// A switch that is on or off (check boxes, radio buttons). A press flips it while it is
// interactable; onValueChanged reports every change of state.

#include "engine/Event.h"
#include "engine/Weak.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable {
 public:
  Toggle() = default;
  explicit Toggle(bool on) : isOn_(on) {}
  ~Toggle() override;

  bool isOn() const { return isOn_; }
  // Changes the state and raises onValueChanged when it changed. Within a group, switching on
  // switches the others off, and switching off the last one on is refused unless allowed.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  // Joins the group (or leaves any group, with nullptr).
  void SetGroup(ToggleGroup* group);
  ToggleGroup* group() const { return group_.Get(); }

  Event<bool> onValueChanged;
  // The mark shown while the toggle is on (a tick, a highlight); drawn only then.
  Weak<Graphic> graphic;

  bool Click() override;

 private:
  friend class ToggleGroup;
  void SetIsOnFromGroup(bool on);
  void Apply(bool on, bool notify);

  bool isOn_ = false;
  Weak<ToggleGroup> group_;
};

}  // namespace engine
