#pragma once
// A drop-down list: options with a selected index, shown in a caption text. onValueChanged
// reports a new selection. A press steps to the next option, which is how headless runs
// choose from the list; with expandOnPress a press opens the list of the options beside the
// drop-down instead (below it, or above it when there is no room below), over the rest of its
// canvas: pressing an option selects it, pressing anywhere else closes the list.

#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIText.h"

namespace engine {

class Dropdown : public Selectable {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
  };

  const std::vector<OptionData>& options() const { return options_; }
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& options);
  void ClearOptions();

  // The selected index, always within the options (0 while there are none).
  int value() const { return value_; }
  // Selects an index (clamped to the options), shows it and raises onValueChanged when the
  // selection changed.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);

  // The text that shows the selected option.
  Weak<UIText> captionText;
  // What the caption shows: the caption text's string, or the selected option's text when the
  // drop-down has no caption text.
  std::string shownText() const;
  // Puts the selected option's text into the caption.
  void RefreshShownValue();

  Event<int> onValueChanged;

  bool expandOnPress = false;
  bool isExpanded() const { return list_.Get() != nullptr; }
  void Show();
  void Hide();

  bool Click() override;
  void OnDisable() override;

 private:
  int Clamp(int index) const;
  Weak<GameObject> list_;
  std::vector<OptionData> options_;
  int value_ = 0;
};

}  // namespace engine
