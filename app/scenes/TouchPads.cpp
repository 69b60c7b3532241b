#include "app/scenes/TouchPads.h"

#include <string>

#include "app/scenes/InterfaceParts.h"
#include "app/scenes/LocalizedText.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIText.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

constexpr float kSide = TouchPads::kSide;
constexpr float kMargin = TouchPads::kMargin;
constexpr float kIdleAlpha = 0.22f;
constexpr float kHeldAlpha = 0.45f;

GameObject& Pad(GameObject& root, const std::string& name, Vector2 anchor, Vector2 position, const char* label) {
  GameObject& pad = engine::AnchoredChild(root, name, anchor, position, {kSide, kSide});
  pad.AddComponent<engine::UIImage>().color = Color(1, 1, 1, kIdleAlpha);
  engine::StretchedText(pad, name + "Label", 40, engine::TextAnchor::MiddleCenter, Color(1, 1, 1, 0.8f)).SetText(label);
  return pad;
}

}  // namespace

void TouchPads::Awake() {
  GameObject& root = gameObject();
  // Under the HUD and every page of the level, whatever their order.
  MakeScaledCanvas(root, -100);
  left_ = &Pad(root, "SteerLeftPad", {0, 0}, {kMargin, kMargin}, "\xE2\x97\x80");     // ◀
  right_ = &Pad(root, "SteerRightPad", {1, 0}, {-kMargin, kMargin}, "\xE2\x96\xB6");  // ▶
  brake_ = &Pad(root, "BrakePad", {1, 0}, {-kMargin, kMargin * 2 + kSide}, "BRAKE");
  auto* brakeLabel = brake_.Get()->GetComponentInChildren<engine::UIText>();
  brakeLabel->fontSize = 22;  // the longest translation (BREMSE) keeps clear of the pad's edges
  LocalizedText::Bind(*brakeLabel, "BRAKE");
}

GameObject* TouchPads::PadUnderPointer() const {
  if (!engine::Input::GetMouseButton(0)) return nullptr;
  GameObject* hit = engine::UIRaycaster::RaycastObject(engine::Input::mousePosition());
  if (!hit) return nullptr;
  for (GameObject* pad : {left_.Get(), right_.Get(), brake_.Get()}) {
    if (pad && hit == pad) return pad;
  }
  return nullptr;
}

TouchPads::Reading TouchPads::Read() const {
  Reading r;
  GameObject* pad = PadUnderPointer();
  if (!pad) return r;
  if (pad == left_.Get()) r.steer = -1;
  if (pad == right_.Get()) r.steer = 1;
  if (pad == brake_.Get()) r.brake = true;
  return r;
}

void TouchPads::Show(const Reading& asked) {
  shown_ = asked;
  Update();
}

void TouchPads::Update() {
  GameObject* held = PadUnderPointer();
  auto lit = [&](GameObject* pad) {
    if (pad == held) return true;
    if (pad == left_.Get()) return shown_.steer < 0;
    if (pad == right_.Get()) return shown_.steer > 0;
    return pad == brake_.Get() && shown_.brake;
  };
  for (GameObject* pad : {left_.Get(), right_.Get(), brake_.Get()}) {
    if (!pad) continue;
    if (auto* image = pad->GetComponent<engine::UIImage>()) image->color.a = lit(pad) ? kHeldAlpha : kIdleAlpha;
  }
}
