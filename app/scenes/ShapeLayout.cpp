#include "app/scenes/ShapeLayout.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"

using engine::GameObject;
using engine::RectTransform;

void ShapeLayout::Tall(GameObject& element, Place tall) {
  const auto& rt = RectTransform::Of(element);
  const auto* text = element.GetComponent<engine::UIText>();
  entries_.push_back({&element, {rt.anchoredPosition(), rt.sizeDelta(), text ? text->fontSize : 0}, tall});
  // Placed again, with the new one, at the next update.
  shape_ = -1;
}

void ShapeLayout::TallFont(GameObject& element, int fontSize) {
  const auto& rt = RectTransform::Of(element);
  Tall(element, {rt.anchoredPosition(), rt.sizeDelta(), fontSize});
}

void ShapeLayout::Update() {
  const engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>();
  if (!canvas) return;
  const engine::Vector2 room = canvas->rootCanvas().size();
  const int shape = room.y > room.x ? 1 : 0;
  if (shape == shape_) return;
  shape_ = shape;
  Apply(shape == 1);
}

void ShapeLayout::Apply(bool tall) {
  for (const Entry& e : entries_) {
    GameObject* element = e.element.Get();
    if (!element) continue;
    const Place& place = tall ? e.tall : e.wide;
    auto& rt = RectTransform::Of(*element);
    rt.SetAnchoredPosition(place.position);
    rt.SetSizeDelta(place.size);
    if (place.fontSize <= 0) continue;
    if (auto* text = element->GetComponent<engine::UIText>()) text->fontSize = place.fontSize;
  }
}
