// Where presses land on the login scene (its agreements, login buttons, language page and the
// loading cover) and on the menu-ad page after start-up (the picture, its close control).
// Pixel-free: hits come from the engine's raycaster.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/runtime/AppOptions.h"
#include "app/scenes/HouseAdContent.h"
#include "app/scenes/MenuOptionPages.h"
#include "app/scenes/SocialContent.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIText.h"
#include "l10n/LanguageHandler.h"
#include "tests/native/NativeFixture.h"
#include "tests/support/InterfaceQueries.h"

using namespace engine;
using testsupport::ControlAt;
using testsupport::Under;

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
  // Hidden objects are not found by name; they are looked for under the named root.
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
      {"language", {640, 170}, "LanguageCloseButton"},
      {"language", {640, 110}, ""},   // the page's panel, over the Twitter button
      {"language", {1180, 660}, ""},  // the page's backdrop keeps the login page out of reach
      {"loading", {640, 320}, ""},
      {"loading", {340, 480}, ""},
      {"loading", {1180, 660}, ""},
  };
  for (const char* state : {"login", "language", "loading"}) {
    Show("LoginPage", "LanguagePage", std::string(state) == "language");
    Show("LoginPage", "Loading", std::string(state) == "loading");
    Engine::Frame(kFrame);
    for (const Case& c : cases) {
      if (std::string(c.state) != state) continue;
      EXPECT_EQ(ControlAt(c.point), c.control) << state << " at " << c.point.x << "," << c.point.y;
    }
  }
}

// The login scene's language page is the menu's: the same labels, the current language's
// button highlighted with a real picture, and a choice re-skins the page and the loading
// cover, whose text has its observer.
TEST_F(LoginAndMenuAdLayoutTest, TheLoginScenesLanguagePageIsTheMenusAndChoosingALanguageReskinsTheScreen) {
  Start([](Scene& s) {
    SocialContent::BuildLoginScene(s, AppOptions{});
    GameObject& menuRoot = s.CreateObject("MenuPages");
    MenuOptionPages::BuildLanguagePage(menuRoot);
  });
  GameObject* login = SceneManager::Find("LoginPage");
  GameObject* menu = SceneManager::Find("MenuPages");
  ASSERT_TRUE(login && menu);
  GameObject* loginPage = Under(*login, "LanguagePage");
  GameObject* menuPage = Under(*menu, "LanguagePage");
  ASSERT_TRUE(loginPage && menuPage);
  auto texts = [](GameObject& root) {
    std::vector<UIText*> found;
    root.GetComponentsInChildren<UIText>(found, true);
    std::vector<std::string> out;
    for (UIText* t : found) out.push_back(t->text());
    return out;
  };
  EXPECT_EQ(texts(*loginPage), texts(*menuPage));

  Show("LoginPage", "LanguagePage", true);
  Engine::Frame(kFrame);
  auto highlighted = [&](int language) {
    const auto& sprite = Under(*loginPage, "Language_" + std::to_string(language))->GetComponent<UIImage>()->sprite();
    return sprite && sprite->texture() ? sprite->texture()->pixels : std::vector<std::uint8_t>{};
  };
  ASSERT_FALSE(highlighted(0).empty()) << "the highlight has image data";
  EXPECT_NE(highlighted(0), highlighted(1));
  EXPECT_EQ(highlighted(1), highlighted(2));

  ASSERT_EQ(ControlAt({640, 414}), "Language_1");
  UIRaycaster::Raycast({640, 414})->gameObject().GetComponent<Button>()->Click();
  Engine::Frame(kFrame);
  EXPECT_EQ(LanguageHandler::currentLanguageIndex(), 1);
  EXPECT_NE(highlighted(1), highlighted(0));
  EXPECT_EQ(Under(*loginPage, "LanguageTitleText")->GetComponent<UIText>()->text(), "Langue");
  EXPECT_EQ(Under(*loginPage, "LanguageCloseText")->GetComponent<UIText>()->text(), "Fermer");

  Show("LoginPage", "Loading", true);
  Engine::Frame(kFrame);
  EXPECT_EQ(texts(*Under(*login, "Loading")), std::vector<std::string>{"Chargement"});
  EXPECT_FALSE(Logged("has no text for 'Loading'"));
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
