/*
 * Keeps the selected index within the options, mirrors it into the caption and builds the pop-up
 * list on demand. Each way of selecting goes through SetValue, which raises the event only on a
 * real change. Show builds the list under the root canvas, outside the drop-down's own subtree, so
 * its buttons hold weak references back and OnDisable has to close it.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <string>

#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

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

// Resets the index without raising onValueChanged, even if another option was selected before.
void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetValue(int index) {
  int v = Clamp(index);
  if (v == value_) return;
  // Index and caption are updated before the event, so listeners that read the drop-down see the
  // new selection.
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
  if (expandOnPress) {
    if (isExpanded()) {
      Hide();
    } else {
      Show();
    }
    return true;
  }
  // Wraps at the end: with three options, index 2 steps to (2 + 1) % 3 = 0.
  if (!options_.empty()) SetValue((value_ + 1) % static_cast<int>(options_.size()));
  return true;
}

void Dropdown::OnDisable() { Hide(); }

namespace {

GameObject& Make(GameObject& parent, const std::string& name) {
  GameObject& g = parent.scene() ? parent.scene()->CreateObject(name) : SceneManager::CreateObject(name);
  g.transform().SetParent(&parent.transform(), false);
  return g;
}

// Both anchors sit in the parent's lower-left corner, so the position is measured from there and
// the size delta is the full size.
RectTransform& PlaceAt(GameObject& g, Vector2 pivot, Vector2 position, Vector2 size) {
  auto& rt = RectTransform::Of(g);
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetPivot(pivot);
  rt.SetAnchoredPosition(position);
  rt.SetSizeDelta(size);
  return rt;
}

}  // namespace

void Dropdown::Show() {
  if (isExpanded() || options_.empty()) return;
  const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  if (!canvas) return;
  GameObject& root = const_cast<Canvas&>(canvas->rootCanvas()).gameObject();
  const Rect self = RectTransform::FrameOf(gameObject()).CanvasRect();
  const Vector2 canvasSize = RectTransform::FrameOf(root).CanvasRect().size();

  // The last child of the canvas, so it lies over everything else on it; a press that misses
  // the options lands on the blocker and closes the list.
  GameObject& list = Make(root, gameObject().name() + "_List");
  RectTransform::Of(list).Stretch();
  auto& blocker = list.AddComponent<UIImage>();
  blocker.color = Color(0, 0, 0, 0);
  const Weak<Dropdown> self_(this);
  list.AddComponent<Button>().onClick.ConnectForever([self_] {
    if (Dropdown* d = self_.Get()) d->Hide();
  });

  const float rowHeight = self.height;
  const float height = rowHeight * static_cast<float>(options_.size());
  // Below wins when it fits, and also when neither side does. With four rows of 30 and the
  // drop-down spanning 100 to 130 on a canvas 600 high, below would end at -20 and above at 250,
  // so the list opens above.
  const bool below = self.yMin() - height >= 0 || self.yMax() + height > canvasSize.y;
  GameObject& panel = Make(list, gameObject().name() + "_Options");
  // The pivot is the panel's top-left corner when below and its bottom-left when above, so the
  // panel touches the drop-down either way.
  PlaceAt(panel, {0, below ? 1.0f : 0.0f}, {self.xMin(), below ? self.yMin() : self.yMax()}, {self.width, height});
  panel.AddComponent<UIImage>().color = Color(0.2f, 0.2f, 0.2f, 1);
  for (std::size_t i = 0; i < options_.size(); ++i) {
    GameObject& row = Make(panel, gameObject().name() + "_Option_" + std::to_string(i));
    // Rows hang from their top edge: four rows of 30 start at 120, 90, 60 and 30. Each is one unit
    // shorter than its slot, which leaves a line of the panel showing between them.
    PlaceAt(row, {0, 1}, {0, height - rowHeight * static_cast<float>(i)}, {self.width, rowHeight - 1});
    row.AddComponent<UIImage>().color =
        static_cast<int>(i) == value_ ? Color(0.78f, 0.86f, 1.0f, 1) : Color(0.96f, 0.96f, 0.94f, 1);
    const int index = static_cast<int>(i);
    row.AddComponent<Button>().onClick.ConnectForever([self_, index] {
      if (Dropdown* d = self_.Get()) {
        // Closes first, so onValueChanged listeners already find the drop-down collapsed.
        d->Hide();
        d->SetValue(index);
      }
    });
    GameObject& label = Make(row, "Label");
    RectTransform::Of(label).Stretch();
    // Makes the label narrower than its row by 0.6 of the row height, 18 units for a row of 30.
    RectTransform::Of(label).SetSizeDelta({-rowHeight * 0.6f, 0});
    auto& text = label.AddComponent<UIText>(options_[i].text);
    text.fontSize = std::max(8, static_cast<int>(rowHeight * 0.45f));
    text.alignment = TextAnchor::MiddleLeft;
    text.wrap = false;
    text.color = Color(0.1f, 0.1f, 0.1f, 1);
  }
  list_ = &list;
}

void Dropdown::Hide() {
  GameObject* list = list_.Get();
  // Cleared before the destroy, so isExpanded turns false at once and a repeated Hide does
  // nothing.
  list_.Reset();
  if (list) Object::Destroy(*list);
}

}  // namespace engine
