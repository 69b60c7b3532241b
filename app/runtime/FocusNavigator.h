#pragma once
// The keyboard's and the gamepad's way through the interface: on a page (anything but the
// road at the wheel) the arrow keys, the d-pad and the stick move a visible focus to the
// nearest button in that direction, Tab (Shift+Tab back) and the right shoulder step through
// the buttons in reading order, and Return or A presses the focused one. The focus starts on
// the page's main button (the one Return presses), follows the top page as pages open and
// close (into a drop-down's list and back), and goes away when the mouse is used, as desktop games do. At the wheel the same
// keys steer and brake instead (see HeldKeys).
//
// Only controls a tap could reach take the focus: interactable, and not covered at their
// middle by a page or panel drawn over them. A control scrolled out of its row's view counts
// when the row is in reach; the row scrolls it into view as it takes the focus.

#include <vector>

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "engine/Weak.h"
#include "engine/ui/Rect.h"

namespace engine {
class Dropdown;
class GameObject;
class Selectable;
}  // namespace engine

class FocusNavigator : public engine::Component {
 public:
  static FocusNavigator* Instance;

  // The road is in play: the driving pads are on screen and no page lies over them.
  bool driving() const { return driving_; }
  // The control that has the focus while it is shown; nullptr otherwise.
  engine::Selectable* focused() const;

  // The controls the focus can go to now, in reading order (top row first, left to right).
  static std::vector<engine::Selectable*> Reachable();
  // The same, in the order they are drawn (the top page's last).
  static std::vector<engine::Selectable*> ReachableInDrawOrder();
  // The control's rectangle in screen pixels (y up).
  static engine::Rect ScreenRect(const engine::Selectable& control);
  // The candidate nearest `from` in `direction` (one of the four axis directions), or
  // nullptr when there is none that way.
  static engine::Selectable* Nearest(const engine::Selectable& from, engine::Vector2 direction,
                                     const std::vector<engine::Selectable*>& candidates);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  bool IsDriving();
  engine::Selectable* DefaultFocus(const std::vector<engine::Selectable*>& candidates) const;
  void Focus(engine::Selectable* control);
  void PlaceFrame();

  bool driving_ = false;
  bool shown_ = false;  // the player works the interface with keys or a pad
  engine::Weak<engine::Selectable> focus_;
  engine::Weak<engine::Dropdown> dropdown_;  // the drop-down whose list the focus opened last
  engine::Vector2 lastMouse_{-1, -1};
  engine::Weak<engine::GameObject> pad_;  // the left driving pad, while a scene has one
  engine::Weak<engine::GameObject> frame_;
  engine::Weak<engine::GameObject> sides_[4];
};
