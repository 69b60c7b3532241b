#include "game/ElementPosition.h"

#include "engine/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace ElementPosition {

Vector3 WorldPosition(GameObject& item) {
  if (auto* rt = item.GetComponent<RectTransform>()) return {rt->canvasPosition().x, rt->canvasPosition().y, 0};
  return item.transform().position();
}

void SetWorldPosition(GameObject& item, Vector3 position) {
  if (auto* rt = item.GetComponent<RectTransform>()) {
    rt->MoveInCanvas(Vector2{position.x, position.y} - rt->canvasPosition());
  } else {
    item.transform().SetPosition(position);
  }
}

engine::Tween MoveWorld(GameObject& item, Vector3 to, float duration) {
  if (auto* rt = item.GetComponent<RectTransform>()) return engine::Tweens::CanvasMove(*rt, {to.x, to.y}, duration);
  return engine::Tweens::Move(item.transform(), to, duration);
}

Vector3 LocalPosition(GameObject& item) {
  if (auto* rt = item.GetComponent<RectTransform>()) return {rt->anchoredPosition().x, rt->anchoredPosition().y, 0};
  return item.transform().localPosition();
}

void SetLocalPosition(GameObject& item, Vector3 position) {
  if (auto* rt = item.GetComponent<RectTransform>()) {
    rt->SetAnchoredPosition({position.x, position.y});
  } else {
    item.transform().SetLocalPosition(position);
  }
}

engine::Tween MoveLocal(GameObject& item, Vector3 to, float duration) {
  if (auto* rt = item.GetComponent<RectTransform>()) return engine::Tweens::AnchorPos(*rt, {to.x, to.y}, duration);
  return engine::Tweens::LocalMove(item.transform(), to, duration);
}

engine::Tween PunchLocal(GameObject& item, Vector3 punch, float duration, int vibrato, float elasticity,
                         bool snapping) {
  if (auto* rt = item.GetComponent<RectTransform>()) {
    return engine::Tweens::PunchAnchorPos(*rt, {punch.x, punch.y}, duration, vibrato, elasticity, snapping);
  }
  return engine::Tweens::PunchLocalPosition(item.transform(), punch, duration, vibrato, elasticity)
      .SetSnapping(snapping);
}

}  // namespace ElementPosition
