#include "app/runtime/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycaster.h"

using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::Rect;
using engine::Selectable;
using engine::Vector2;

FocusNavigator* FocusNavigator::Instance = nullptr;

namespace {

// Over everything, the full-screen ads and dialogs included.
constexpr int kFrameSortingOrder = 32000;
// Centres closer than this (in screen pixels) count as one row for reading order.
constexpr float kRowTolerance = 12;

bool HasReturnShortcut(const Selectable& control) {
  for (const auto* s : control.gameObject().GetComponents<engine::KeyboardShortcut>()) {
    if (s->isActiveAndEnabled() && s->key == KeyCode::Return) return true;
  }
  return false;
}

bool ReadingOrder(const Selectable* a, const Selectable* b) {
  const Vector2 ca = FocusNavigator::ScreenRect(*a).center(), cb = FocusNavigator::ScreenRect(*b).center();
  if (std::fabs(ca.y - cb.y) > kRowTolerance) return ca.y > cb.y;
  return ca.x < cb.x;
}

engine::ScrollRect* ScrollRowOf(const Selectable& control) {
  for (const engine::Transform* t = control.gameObject().transform().parent(); t; t = t->parent()) {
    if (auto* s = t->gameObject().GetComponent<engine::ScrollRect>(); s && s->isActiveAndEnabled()) return s;
  }
  return nullptr;
}

engine::RectTransform* ViewportOf(engine::ScrollRect& scroll) {
  engine::RectTransform* view = scroll.viewport.Get();
  return view ? view : &engine::RectTransform::Of(scroll.gameObject());
}

bool IsUnder(const GameObject& object, const GameObject& ancestor) {
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
    if (&t->gameObject() == &ancestor) return true;
  }
  return false;
}

// A control scrolled out of its row's view can still take the focus (the row then scrolls
// it in) when the row itself is in reach where the control would come into view.
bool ReachableByScrolling(const Selectable& control, Vector2 middle) {
  engine::ScrollRect* scroll = ScrollRowOf(control);
  if (!scroll) return false;
  const engine::Canvas* canvas = scroll->gameObject().GetComponentInParent<engine::Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const Rect v = ViewportOf(*scroll)->canvasRect();
  const Vector2 inside{std::clamp(middle.x, (v.x + 1) * scale, (v.x + v.width - 1) * scale),
                       std::clamp(middle.y, (v.y + 1) * scale, (v.y + v.height - 1) * scale)};
  const GameObject* hit = engine::UIRaycaster::RaycastObject(inside);
  return hit && IsUnder(*hit, scroll->gameObject());
}

// Moves the control's row so that the whole control is in view.
void ScrollIntoView(const Selectable& control) {
  engine::ScrollRect* scroll = ScrollRowOf(control);
  if (!scroll || !scroll->content.Get()) return;
  const Rect c = scroll->content.Get()->canvasRect(), v = ViewportOf(*scroll)->canvasRect();
  const Rect r = engine::RectTransform::FrameOf(control.gameObject()).CanvasRect();
  Vector2 position = scroll->normalizedPosition();
  // The content moving right (up) by d lowers the position by d over what is hidden.
  auto shift = [](float low, float high, float viewLow, float viewHigh) {
    if (low < viewLow) return viewLow - low;
    if (high > viewHigh) return viewHigh - high;
    return 0.0f;
  };
  if (scroll->horizontal && c.width - v.width > 1e-4f)
    position.x -= shift(r.x, r.x + r.width, v.x, v.x + v.width) / (c.width - v.width);
  if (scroll->vertical && c.height - v.height > 1e-4f)
    position.y -= shift(r.y, r.y + r.height, v.y, v.y + v.height) / (c.height - v.height);
  if (position.x != scroll->normalizedPosition().x || position.y != scroll->normalizedPosition().y)
    scroll->SetNormalizedPosition(position);
}

}  // namespace

Rect FocusNavigator::ScreenRect(const Selectable& control) {
  const engine::Canvas* canvas = control.gameObject().GetComponentInParent<engine::Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const Rect r = engine::RectTransform::FrameOf(control.gameObject()).CanvasRect();
  return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

std::vector<Selectable*> FocusNavigator::ReachableInDrawOrder() {
  std::vector<Selectable*> found;
  const float screenW = static_cast<float>(engine::Screen::width()),
              screenH = static_cast<float>(engine::Screen::height());
  for (engine::Canvas* canvas : engine::Canvas::AllInDrawOrder()) {
    for (GameObject* element : canvas->ElementsInDrawOrder()) {
      for (Selectable* control : element->GetComponents<Selectable>()) {
        if (!control->IsInteractable()) continue;
        const Rect r = ScreenRect(*control);
        if (r.width <= 0 || r.height <= 0) continue;
        // A catcher over the whole screen (a tap beside an open list closes it) is no button a
        // player aims at.
        if (r.x <= 0 && r.y <= 0 && r.x + r.width >= screenW && r.y + r.height >= screenH) continue;
        if (engine::UIRaycaster::Raycast(r.center()) != control && !ReachableByScrolling(*control, r.center()))
          continue;
        if (std::find(found.begin(), found.end(), control) == found.end()) found.push_back(control);
      }
    }
  }
  return found;
}

std::vector<Selectable*> FocusNavigator::Reachable() {
  std::vector<Selectable*> found = ReachableInDrawOrder();
  std::stable_sort(found.begin(), found.end(), ReadingOrder);
  return found;
}

Selectable* FocusNavigator::Nearest(const Selectable& from, Vector2 direction,
                                    const std::vector<Selectable*>& candidates) {
  const Vector2 start = ScreenRect(from).center();
  const Vector2 across{-direction.y, direction.x};
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* c : candidates) {
    if (c == &from) continue;
    const Vector2 d = ScreenRect(*c).center() - start;
    const float along = d.x * direction.x + d.y * direction.y;
    const float aside = std::fabs(d.x * across.x + d.y * across.y);
    // Only what lies ahead, within 60 degrees either side; straight ahead beats a little
    // nearer but far off to the side.
    if (along <= 1 || aside > along * 1.8f) continue;
    const float score = along + aside * 2.5f;
    if (score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  return best;
}

bool FocusNavigator::IsDriving() {
  // Looked up again only once the scene that held it is gone: the road holds many objects.
  if (!pad_.Get()) pad_ = engine::SceneManager::Find("SteerLeftPad");
  GameObject* pad = pad_.Get();
  if (!pad || !pad->activeInHierarchy()) return false;
  const engine::Canvas* canvas = pad->GetComponentInParent<engine::Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const Vector2 middle = engine::RectTransform::FrameOf(*pad).CanvasRect().center() * scale;
  return engine::UIRaycaster::RaycastObject(middle) == pad;
}

Selectable* FocusNavigator::focused() const { return shown_ && !driving_ ? focus_.Get() : nullptr; }

Selectable* FocusNavigator::DefaultFocus(const std::vector<Selectable*>& candidates) const {
  if (candidates.empty()) return nullptr;
  // A drop-down's list opened from the focus: its selected option; the list closed again: the
  // drop-down.
  if (engine::Dropdown* dropdown = dropdown_.Get()) {
    const std::string name = dropdown->isExpanded()
                                 ? dropdown->gameObject().name() + "_Option_" + std::to_string(dropdown->value())
                                 : dropdown->gameObject().name();
    for (Selectable* c : candidates) {
      if (c->gameObject().name() == name) return c;
    }
  }
  // The page on top: its main button, or its first button in reading order.
  const std::vector<Selectable*> drawn = ReachableInDrawOrder();
  for (auto c = drawn.rbegin(); c != drawn.rend(); ++c) {
    if (HasReturnShortcut(**c)) return *c;
  }
  const engine::Canvas* top =
      drawn.empty() ? nullptr : drawn.back()->gameObject().GetComponentInParent<engine::Canvas>();
  const engine::Canvas* topRoot = top ? &top->rootCanvas() : nullptr;
  for (Selectable* c : candidates) {
    const engine::Canvas* canvas = c->gameObject().GetComponentInParent<engine::Canvas>();
    if (canvas && &canvas->rootCanvas() == topRoot) return c;
  }
  return candidates.front();
}

void FocusNavigator::Focus(Selectable* control) {
  // Where the focus went, for the player's log and for scripts that follow it.
  if (control && control != focus_.Get() && shown_ && !driving_) {
    engine::Log::Info("focus: " + control->gameObject().name());
  }
  if (control && control != focus_.Get() && shown_) ScrollIntoView(*control);
  focus_ = control;
  if (engine::EventSystem* events = engine::EventSystem::current()) events->SetFocused(focused());
}

void FocusNavigator::Awake() {
  if (!Instance) Instance = this;
  GameObject& root = gameObject();
  root.AddComponent<engine::Canvas>().SetSortingOrder(kFrameSortingOrder);
  GameObject& frame = engine::StretchedChild(root, "FocusFrame");
  const char* names[] = {"FocusFrameTop", "FocusFrameBottom", "FocusFrameLeft", "FocusFrameRight"};
  for (int i = 0; i < 4; ++i) {
    GameObject& side = engine::AnchoredChild(frame, names[i], {0, 0}, {0, 0}, {0, 0});
    auto& image = side.AddComponent<engine::UIImage>();
    image.color = engine::Color(1.0f, 0.78f, 0.15f, 1);
    image.raycastTarget = false;  // the frame never takes a press from what it marks
    sides_[i] = &side;
  }
  frame.SetActive(false);
  frame_ = &frame;
}

void FocusNavigator::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void FocusNavigator::Update() {
  driving_ = IsDriving();
  // The mouse is back in use: the focus goes, as in any desktop program.
  const Vector2 mouse = Input::mousePosition();
  const bool pointed =
      (lastMouse_.x >= 0 && (mouse.x != lastMouse_.x || mouse.y != lastMouse_.y)) || Input::GetMouseButtonDown(0);
  lastMouse_ = mouse;
  if (pointed && shown_) {
    shown_ = false;
    Focus(nullptr);
  }
  if (driving_ || engine::InputField::TakesKeyboard()) {
    Focus(focus_.Get());
    return;
  }

  const bool back = Input::GetKey(KeyCode::Shift);
  Vector2 direction{0, 0};
  if (Input::GetKeyDown(KeyCode::UpArrow)) direction = {0, 1};
  if (Input::GetKeyDown(KeyCode::DownArrow)) direction = {0, -1};
  if (Input::GetKeyDown(KeyCode::LeftArrow)) direction = {-1, 0};
  if (Input::GetKeyDown(KeyCode::RightArrow)) direction = {1, 0};
  const bool tab = Input::GetKeyDown(KeyCode::Tab);
  const bool moved = direction.x != 0 || direction.y != 0 || tab;
  if (!shown_ && !moved) return;

  Selectable* current = focus_.Get();
  const std::vector<Selectable*> candidates = Reachable();
  const bool valid = current && std::find(candidates.begin(), candidates.end(), current) != candidates.end();
  // Return presses the focused control, while a tap could reach it; a control Return presses
  // by its own shortcut is left to it. The focus moves on in a later frame, over what the
  // press has opened or closed.
  if (shown_ && valid && Input::GetKeyDown(KeyCode::Return) && !HasReturnShortcut(*current)) {
    auto* dropdown = dynamic_cast<engine::Dropdown*>(current);
    if (dropdown) dropdown_ = dropdown;
    current->ShowPress();
    current->Click();
    return;
  }
  if (!shown_ || !valid) {
    // The first key shows where the focus is; the page changed under it: the new page's main
    // button.
    shown_ = true;
    Focus(DefaultFocus(candidates));
    return;
  }
  if (tab && !candidates.empty()) {
    auto at = std::find(candidates.begin(), candidates.end(), current);
    const auto n = static_cast<std::ptrdiff_t>(candidates.size());
    const std::ptrdiff_t i = (at - candidates.begin() + (back ? n - 1 : 1)) % n;
    Focus(candidates[static_cast<std::size_t>(i)]);
  } else if (moved) {
    if (Selectable* next = Nearest(*current, direction, candidates)) Focus(next);
  } else {
    Focus(current);
  }
}

void FocusNavigator::LateUpdate() { PlaceFrame(); }

void FocusNavigator::PlaceFrame() {
  GameObject* frame = frame_.Get();
  if (!frame) return;
  Selectable* control = focused();
  // A control that went away this frame leaves no frame behind.
  if (control && !control->IsInteractable()) control = nullptr;
  frame->SetActive(control != nullptr);
  if (!control) return;
  const float width = std::max(3.0f, std::round(static_cast<float>(engine::Screen::height()) / 180.0f));
  // Close around the control: rows of buttons stand a few pixels apart.
  const float gap = std::max(1.0f, std::round(width / 2));
  const Rect r = ScreenRect(*control);
  const float x0 = r.x - gap - width, y0 = r.y - gap - width;
  const float w = r.width + 2 * (gap + width), h = r.height + 2 * (gap + width);
  const Rect sides[] = {
      {x0, y0 + h - width, w, width}, {x0, y0, w, width}, {x0, y0, width, h}, {x0 + w - width, y0, width, h}};
  for (int i = 0; i < 4; ++i) {
    if (GameObject* side = sides_[i].Get()) {
      auto& t = engine::RectTransform::Of(*side);
      t.SetAnchoredPosition({sides[i].x, sides[i].y});
      t.SetSizeDelta({sides[i].width, sides[i].height});
    }
  }
}
