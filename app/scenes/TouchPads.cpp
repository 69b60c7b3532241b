#include "app/scenes/TouchPads.h"

#include <string>

#include "app/scenes/InterfaceParts.h"
#include "app/scenes/LocalizedText.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIIcon.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIStyle.h"
#include "engine/ui/UIText.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

constexpr float kSide = TouchPads::kSide;
constexpr float kMargin = TouchPads::kMargin;
constexpr float kIdleAlpha = 0.22f;
constexpr float kHeldAlpha = 0.45f;

// The pads are glass over the road: a light face, rounded as the language's panels, with a
// rim that turns amber while the pad is in use.
const Color kRim(1, 1, 1, 0.3f);
const Color kRimLit(1.0f, 0.78f, 0.15f, 0.9f);

engine::ShapeStyle PadStyle(bool lit) {
  engine::ShapeStyle s;
  s.cornerRadius = 20;
  s.bevel = 0.06f;
  s.outlineWidth = lit ? 3 : 2;
  s.outlineColor = lit ? kRimLit : kRim;
  return s;
}

GameObject& Pad(GameObject& root, const std::string& name, Vector2 anchor, Vector2 position, const char* label) {
  GameObject& pad = engine::AnchoredChild(root, name, anchor, position, {kSide, kSide});
  pad.AddComponent<engine::UIImage>().color = Color(1, 1, 1, kIdleAlpha);
  pad.AddComponent<engine::UIStyle>(PadStyle(false));
  auto& text = engine::StretchedText(pad, name + "Label", 40, engine::TextAnchor::MiddleCenter, Color(1, 1, 1, 0.85f));
  text.SetText(label);
  text.face = engine::FontFace::Display;
  return pad;
}

// A steering pad's arrow, drawn as the icon; its label's character stays for what reads the
// pads' texts.
void Arrow(GameObject& pad, engine::UIIcon::Shape shape) {
  if (auto* label = pad.GetComponentInChildren<engine::UIText>()) label->SetEnabled(false);
  Icon(pad, pad.name() + "Icon", shape, {0.5f, 0.5f}, {0, 0}, kSide * 0.45f, Color(1, 1, 1, 0.85f));
}

}  // namespace

void TouchPads::Awake() {
  GameObject& root = gameObject();
  // Under the HUD and every page of the level, whatever their order.
  MakeScaledCanvas(root, -100);
  left_ = &Pad(root, "SteerLeftPad", {0, 0}, {kMargin, kMargin}, "\xE2\x97\x80");     // ◀
  right_ = &Pad(root, "SteerRightPad", {1, 0}, {-kMargin, kMargin}, "\xE2\x96\xB6");  // ▶
  brake_ = &Pad(root, "BrakePad", {1, 0}, {-kMargin, kMargin * 2 + kSide}, "BRAKE");
  Arrow(*left_.Get(), engine::UIIcon::Shape::SteerLeft);
  Arrow(*right_.Get(), engine::UIIcon::Shape::SteerRight);
  auto* brakeLabel = brake_.Get()->GetComponentInChildren<engine::UIText>();
  brakeLabel->fontSize = 22;  // the longest translation (BREMSE) keeps clear of the pad's edges
  LocalizedText::Bind(*brakeLabel, "BRAKE");
}

// The hit must be the pad object itself; when the raycast returns another object, such as one
// drawn over the pad, no pad counts as held.
GameObject* TouchPads::PadUnderPointer() const {
  if (!engine::Input::GetMouseButton(0)) return nullptr;
  GameObject* hit = engine::UIRaycaster::RaycastObject(engine::Input::mousePosition());
  if (!hit) return nullptr;
  for (GameObject* pad : {left_.Get(), right_.Get(), brake_.Get()}) {
    if (pad && hit == pad) return pad;
  }
  return nullptr;
}

// One pointer is over one pad at most, so a reading holds either a steer or a brake, never both;
// with no pad held it stays at its defaults.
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
    const bool on = lit(pad);
    if (auto* image = pad->GetComponent<engine::UIImage>()) image->color.a = on ? kHeldAlpha : kIdleAlpha;
    if (auto* style = pad->GetComponent<engine::UIStyle>()) style->style = PadStyle(on);
  }
}
