#pragma once
// The mini more-games promotion's corner icon: a random not-installed game's icon that opens
// the slider of banners.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class UIImage;
}  // namespace engine
class CallMethod;

class SliderMenuAdHandler : public engine::Component {
 public:
  static SliderMenuAdHandler* Instance;

  engine::Weak<engine::GameObject> SliderMenuAd;
  engine::Weak<engine::GameObject> SliderMenuAdIcon;
  int iconIndex = 0;
  // The games of the record's list that are not installed, in list order, without repeats.
  std::vector<std::string> pkgs;
  // One page dot per position of the record's list.
  std::vector<engine::Weak<engine::UIImage>> Dots;

  void Awake() override;
  void OnDestroy() override;

  void ShowMenuAdIcon();
  void ShowMenuAdSlider();
  engine::Routine LoadIcon(engine::Weak<engine::GameObject> icon);
  void OnIconClick();
  void OnSliderAdClose();
  void ShowMoreGamesSideOff();

  // The record's list when the configuration lets it be shown now (Algorithms of the icon and
  // the slider share the rule); nullptr otherwise.
  static const std::vector<std::string>* ShowableList();

 private:
  std::shared_ptr<CallMethod> sliderEntry_;
};
