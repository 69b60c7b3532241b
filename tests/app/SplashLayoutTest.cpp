// The start-up splash shows the menu's own backdrop, road and title, so the menu opens over
// the same picture the player has been looking at.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/scenes/MenuPage.h"
#include "app/scenes/StartupSplash.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InterfaceQueries.h"

using namespace engine;
using testsupport::Under;

namespace {

class SplashLayoutTest : public EngineTest {};

TEST_F(SplashLayoutTest, TheSplashShowsTheMenusBackdropRoadAndTitle) {
  // A narrow screen as well as the reference one: the scaled canvas must treat both alike.
  for (auto [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
    Screen::SetSize(width, height);
    GameObject& splash = SceneManager::CreateObject("Splash");
    splash.AddComponent<StartupSplash>();
    GameObject& menu = SceneManager::CreateObject("Menu");
    menu.AddComponent<MenuPage>();
    Engine::Frame(1.0f / 60);

    for (const char* part : {"Backdrop", "Road"}) {
      GameObject* s = Under(splash, std::string("Splash") + part);
      GameObject* m = Under(menu, std::string("Menu") + part);
      ASSERT_TRUE(s && m) << part;
      EXPECT_EQ(RectTransform::Of(*s).canvasRect(), RectTransform::Of(*m).canvasRect()) << part << " " << width;
      EXPECT_EQ(s->GetComponent<UIImage>()->color, m->GetComponent<UIImage>()->color) << part;
    }
    GameObject* splashTitle = Under(splash, "SplashTitle");
    GameObject* menuTitle = Under(menu, "MenuTitle");
    ASSERT_TRUE(splashTitle && menuTitle);
    const UIText* s = splashTitle->GetComponent<UIText>();
    const UIText* m = menuTitle->GetComponent<UIText>();
    ASSERT_TRUE(s && m);
    EXPECT_EQ(s->text(), "DEADLANE");
    EXPECT_EQ(s->text(), m->text());
    EXPECT_EQ(RectTransform::Of(s->gameObject()).canvasRect(), RectTransform::Of(m->gameObject()).canvasRect());
    EXPECT_EQ(s->fontSize, m->fontSize);
    EXPECT_EQ(s->color, m->color);
    Object::Destroy(splash);
    Object::Destroy(menu);
    Engine::Frame(1.0f / 60);
  }
}

}  // namespace
