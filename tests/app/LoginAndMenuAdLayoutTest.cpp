// Where presses land on the login scene (its agreements, login buttons, language page and the
// loading cover) and on the menu-ad page after start-up (the picture, its close control).
// Pixel-free: hits come from the engine's raycaster.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/AppOptions.h"
#include "app/HouseAdContent.h"
#include "app/SocialContent.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRaycaster.h"
#include "tests/native/NativeFixture.h"

using namespace engine;

namespace {

class LoginAndMenuAdLayoutTest : public NativeTest {
 protected:
  void Start(std::function<void(Scene&)> build) {
    Screen::SetSize(1280, 720);
    Boot(std::move(build), [](Scene& s, GameObject& hub) {
      GameObject& events = s.CreateObject("EventSystem");
      events.transform().SetParent(&hub.transform());
      events.AddComponent<EventSystem>();
    });
    Engine::Frame(kFrame);
  }
  static std::string ControlAt(Vector2 p) {
    Selectable* s = UIRaycaster::Raycast(p);
    return s ? s->gameObject().name() : "";
  }
  // Hidden objects are not found by name; they are looked for under the named root.
  static GameObject* Under(GameObject& root, const std::string& name) {
    if (root.name() == name) return &root;
    for (int i = 0; i < root.transform().childCount(); ++i) {
      if (GameObject* g = Under(root.transform().GetChild(i)->gameObject(), name)) return g;
    }
    return nullptr;
  }
  static void Show(const char* root, const char* name, bool shown) {
    GameObject* r = SceneManager::Find(root);
    GameObject* g = r ? Under(*r, name) : nullptr;
    ASSERT_NE(g, nullptr) << name;
    g->SetActive(shown);
  }
  struct Case {
    const char* state;
    Vector2 point;
    const char* control;
  };
};

// 1280 × 720, so canvas units are pixels (y up), the middle at 640, 360.
TEST_F(LoginAndMenuAdLayoutTest, TheLoginSceneButtonsTheLanguagePageOverThemAndTheLoadingCover) {
  Start([](Scene& s) { SocialContent::BuildLoginScene(s, AppOptions{}); });
  const Case cases[] = {
      {"login", {340, 480}, "PrivacyPolicyCheckbox"},
      {"login", {660, 480}, "PrivacyPolicyButton"},
      {"login", {340, 415}, "UserAgreementCheckbox"},
      {"login", {660, 415}, "UserAgreementButton"},
      {"login", {640, 320}, "GuestButton"},
      {"login", {640, 235}, "FacebookButton"},
      {"login", {640, 150}, "TwitterButton"},
      {"login", {1180, 660}, "LanguageButton"},
      {"login", {640, 650}, ""},  // the title
      {"language", {640, 470}, "Language_0"},
      {"language", {640, 320}, "Language_2"},  // over the guest button
      {"language", {640, 260}, "Language_3"},
      {"language", {640, 170}, "LanguageClose"},
      {"language", {640, 140}, ""},  // the page, over the Twitter button
      {"language", {1180, 660}, "LanguageButton"},
      {"loading", {640, 320}, ""},
      {"loading", {340, 480}, ""},
      {"loading", {1180, 660}, ""},
  };
  for (const char* state : {"login", "language", "loading"}) {
    Show("LoginPage", "LanguageSelection", std::string(state) == "language");
    Show("LoginPage", "Loading", std::string(state) == "loading");
    Engine::Frame(kFrame);
    for (const Case& c : cases) {
      if (std::string(c.state) != state) continue;
      EXPECT_EQ(ControlAt(c.point), c.control) << state << " at " << c.point.x << "," << c.point.y;
    }
  }
}

TEST_F(LoginAndMenuAdLayoutTest, TheMenuAdPageIsThePictureWithItsCloseControlInTheCorner) {
  Start([](Scene& s) { HouseAdContent::BuildBaseScene(s, AppOptions{}); });
  Show("MenuAdCanvas", "MenuAd", true);
  Engine::Frame(kFrame);
  const Case cases[] = {
      {"", {640, 370}, "MenuAdPicture"},
      {"", {150, 100}, "MenuAdPicture"},  // near its lower-left corner (1000 × 620, 10 above the middle)
      {"", {1280 - 24 - 36, 720 - 24 - 36}, "MenuAdClose"},
      {"", {1275, 715}, ""},  // outside the close control: the dimmed page
      {"", {60, 30}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ControlAt(c.point), c.control) << c.point.x << "," << c.point.y;
}

}  // namespace
