// Where the in-game toast shows, measured against every control of the pages a toast can come
// up over: the menu with its store corners and its pages, the level with its pads and its
// result and pause pages, the login scene. Up, the toast must lie on the screen and clear of
// each control, in a wide, a narrow and a portrait window; down, nothing of it shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/runtime/AppOptions.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/HudView.h"
#include "app/scenes/LevelPages.h"
#include "app/scenes/MenuOptionPages.h"
#include "app/scenes/SceneContent.h"
#include "app/scenes/SocialContent.h"
#include "app/scenes/StoreContent.h"
#include "app/scenes/TouchPads.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GameManager.h"
#include "native/ToastPopupScript.h"
#include "store/SubscriptionHandler.h"
#include "tests/app/ScreenScenes.h"
#include "tests/native/NativeFixture.h"

using namespace engine;
using screentest::BuildLevel;
using screentest::BuildMenu;
using screentest::ShowHidden;

namespace {

struct Window {
  int width, height;
};

struct Screen_ {
  const char* name;
  std::function<void(Scene&)> build;
  // Brings up the page the toast is measured against, once the scene is up.
  std::function<void()> open;
};

const Screen_ kScreens[] = {
    {"menu", BuildMenu, [] {}},
    {"menu_language_page", BuildMenu, [] { ShowHidden("LanguagePage"); }},
    {"menu_exit_page", BuildMenu, [] { ShowHidden("ExitPage"); }},
    {"menu_subscription_page", BuildMenu,
     [] {
       if (SubscriptionHandler::Instance) SubscriptionHandler::Instance->ShowSubscriptionPage();
     }},
    {"level", BuildLevel, [] {}},
    {"level_failed_offer", BuildLevel, [] { GameManager::instance->ShowLevelFailPage(); }},
    {"level_failed_retry", BuildLevel,
     [] {
       GameManager::instance->ShowLevelFailPage();
       Engine::RunFrames(8 * 50, 0.02f);  // the video offer runs out
     }},
    {"level_complete", BuildLevel, [] { GameManager::instance->ShowLevelComplete(); }},
    {"level_paused", BuildLevel, [] { GameManager::instance->ShowPausePaeg(); }},
    {"login", [](Scene& s) { SocialContent::BuildLoginScene(s, AppOptions{}); }, [] {}},
};

const Window kWindows[] = {{1280, 720}, {640, 720}, {720, 1280}, {800, 1000}};

// An object's rectangle on the screen, in pixels (y up).
Rect OnScreen(const GameObject& g) {
  const Canvas* canvas = g.GetComponentInParent<Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const Rect r = RectTransform::FrameOf(g).CanvasRect();
  return Rect(r.x * scale, r.y * scale, r.width * scale, r.height * scale);
}

Rect Intersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

bool Overlap(const Rect& a, const Rect& b) {
  const Rect i = Intersection(a, b);
  return i.width > 0.5f && i.height > 0.5f;
}

class ToastLayoutTest : public NativeTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ToastLayoutTest, TheRaisedToastIsOnTheScreenAndClearOfEveryControl) {
  const Screen_& screen = kScreens[std::get<0>(GetParam())];
  const Window window = kWindows[std::get<1>(GetParam())];
  engine::Screen::SetSize(window.width, window.height);
  Boot(screen.build, [](Scene& s, GameObject& hub) {
    GameObject& events = s.CreateObject("EventSystem");
    events.transform().SetParent(&hub.transform());
    events.AddComponent<EventSystem>();
    hub.GetComponent<PluginManager>()->toastPopUp = &SceneContent::BuildToastPanel(s);
  });
  Engine::Frame(kFrame);
  screen.open();
  Engine::RunFrames(60, kFrame);  // pages grown in

  ASSERT_NE(ToastPopupScript::Instance, nullptr);
  GameObject& panel = ToastPopupScript::Instance->gameObject();
  GameObject* slot = SceneManager::Find("ToastSlot");
  ASSERT_NE(slot, nullptr);
  const Rect shownArea = OnScreen(*slot);
  const Rect screenRect(0, 0, static_cast<float>(window.width), static_cast<float>(window.height));

  // Down, where it rests: clipped away whole.
  EXPECT_FALSE(Overlap(OnScreen(panel), shownArea)) << "the resting toast shows";

  // Up, where the slide-in leaves it (the pause page stops the clock, so it is put there).
  RectTransform::Of(panel).SetAnchoredPosition({0, ToastPopupScript::kShownY});
  Engine::Frame(kFrame);
  const Rect toast = OnScreen(panel);
  const Rect visible = Intersection(toast, shownArea);
  EXPECT_NEAR(visible.width, toast.width, 0.5f) << "the raised toast shows whole";
  EXPECT_NEAR(visible.height, toast.height, 0.5f) << "the raised toast shows whole";
  EXPECT_NEAR(Intersection(toast, screenRect).height, toast.height, 0.5f) << "on the screen";
  EXPECT_NEAR(Intersection(toast, screenRect).width, toast.width, 0.5f) << "on the screen";

  int controls = 0;
  for (auto* scene : {&SceneManager::GetActiveScene(), &SceneManager::PersistentScene()}) {
    for (auto& object : scene->objects()) {
      const auto* control = object->GetComponent<Selectable>();
      if (!control || !object->activeInHierarchy() || !control->interactable()) continue;
      ++controls;
      EXPECT_FALSE(Overlap(visible, OnScreen(*object)))
          << screen.name << " " << window.width << "x" << window.height << ": the toast covers " << object->name();
    }
  }
  EXPECT_GT(controls, 0) << "the page's controls were found";
}

// The slide itself: a toast rises into the slot, stays and sinks out of it again.
class ToastSlideTest : public NativeTest {};

TEST_F(ToastSlideTest, TheToastRisesIntoItsSlotAndSinksOutOfIt) {
  engine::Screen::SetSize(1280, 720);
  Boot(nullptr, [](Scene& s, GameObject& hub) {
    hub.GetComponent<PluginManager>()->toastPopUp = &SceneContent::BuildToastPanel(s);
  });
  Engine::Frame(kFrame);
  GameObject& panel = ToastPopupScript::Instance->gameObject();
  const Rect slot = OnScreen(*SceneManager::Find("ToastSlot"));
  auto shown = [&] { return Intersection(OnScreen(panel), slot).height; };
  EXPECT_EQ(shown(), 0.0f);
  Hub().ShowToast("Please Wait Ad Loading");
  Engine::RunFrames(static_cast<int>(0.4f / kFrame), kFrame);
  EXPECT_EQ(shown(), 0.0f) << "not before its delay";
  Engine::RunFrames(static_cast<int>(0.8f / kFrame), kFrame);  // 1.2 s: up
  EXPECT_NEAR(shown(), SceneContent::kToastSize.y, 0.5f);
  EXPECT_NEAR(OnScreen(panel).yMax(), 720 - SceneContent::kToastTop, 0.5f);
  Engine::RunFrames(static_cast<int>(1.5f / kFrame), kFrame);  // 2.7 s: down
  EXPECT_EQ(shown(), 0.0f);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  const Window w = kWindows[std::get<1>(info.param)];
  return std::string(kScreens[std::get<0>(info.param)].name) + "_" + std::to_string(w.width) + "x" +
         std::to_string(w.height);
}

INSTANTIATE_TEST_SUITE_P(Pages, ToastLayoutTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kScreens))),
                                            ::testing::Range(0, static_cast<int>(std::size(kWindows)))),
                         CaseName);

}  // namespace
