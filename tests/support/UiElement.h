#pragma once
// Interface helpers of the UI tests: an element placed in its parent, and a tap as a finger
// gives it.

#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

namespace ui_test {

// A new object under the parent, placed by its lower-left corner in the parent's rectangle
// (canvas units, y up), with the rectangle's size.
inline engine::GameObject& Element(const std::string& name, engine::GameObject& parent, engine::Rect r) {
  engine::GameObject& g = engine::SceneManager::CreateObject(name);
  g.transform().SetParent(&parent.transform(), false);
  auto& rt = g.AddComponent<engine::RectTransform>();
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetPivot({0, 0});
  rt.SetAnchoredPosition({r.x, r.y});
  rt.SetSizeDelta({r.width, r.height});
  return g;
}

// A page of the game ("Page", sorting order 100) whose one button ("PlayButton") covers the
// whole screen, counting its presses: what a screen drawn over the game must keep from a tap.
inline void AddScreenWidePage(int& presses) {
  engine::GameObject& page = engine::SceneManager::CreateObject("Page");
  page.AddComponent<engine::Canvas>().SetSortingOrder(100);
  engine::GameObject& play = engine::SceneManager::CreateObject("PlayButton");
  play.transform().SetParent(&page.transform(), false);
  engine::RectTransform::Of(play).Stretch();
  play.AddComponent<engine::UIImage>();
  play.AddComponent<engine::Button>().onClick.ConnectForever([&presses] { ++presses; });
}

// A press at the point (screen pixels) in one frame and its release in the next; `step` runs a
// frame as the test does.
template <class Step>
void Tap(engine::Vector2 at, Step step) {
  engine::Input::SetMousePosition(at);
  engine::Input::SetMouseButton(0, true);
  step();
  engine::Input::SetMouseButton(0, false);
  step();
}

}  // namespace ui_test
