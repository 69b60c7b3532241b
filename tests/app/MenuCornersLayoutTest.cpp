// Where presses land on the menu's corners and the pages over it: the store's VIP and no-ads
// buttons, the GIF ad, the more-games icon and the language list each hold a corner of their
// own; the open more-games slider covers all of them (its close control included, which sits
// where the VIP button is); the subscription, language and exit pages cover them too. Pixel-free:
// hits come from the engine's raycaster.

#include <gtest/gtest.h>

#include <string>

#include "ads/GifAdShowingHandler.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/StoreContent.h"
#include "data/GameDataHandler.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIText.h"
#include "tests/native/NativeFixture.h"
#include "tests/support/InterfaceQueries.h"

using namespace engine;
using testsupport::ControlAt;
using testsupport::Under;

namespace {

class MenuCornersLayoutTest : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    Screen::SetSize(1280, 720);
    Boot(
        [](Scene& s) {
          GameSceneOptions options;
          options.miniGames = 3;
          GameScenes::BuildMenu(s, options);
          StoreContent::BuildMenuStore(s);
        },
        [](Scene& s, GameObject& hub) {
          GameObject& events = s.CreateObject("EventSystem");
          events.transform().SetParent(&hub.transform());
          events.AddComponent<EventSystem>();
        });
    Engine::Frame(kFrame);
  }

  // Hidden objects are not found by name; they are looked for under the menu's canvases.
  static void Show(const char* name, bool shown) {
    GameObject* g = nullptr;
    for (const char* canvas : {"HouseAdsCanvas", "StoreCanvas", "MenuOptionPages"}) {
      if (GameObject* root = SceneManager::Find(canvas); root && !g) g = Under(*root, name);
    }
    ASSERT_NE(g, nullptr) << name;
    g->SetActive(shown);
  }
};

// 1280 × 720, so canvas units are pixels (y up).
constexpr Vector2 kVip{1170, 720 - 50};
constexpr Vector2 kNoAds{1170, 720 - 130};
constexpr Vector2 kGifAd{1280 - 24 - 130, 24 + 95};
constexpr Vector2 kIcon{24 + 60, 720 - 24 - 60};
constexpr Vector2 kDropdown{20 + 120, 20 + 26};
constexpr Vector2 kPlay{640, 360};
constexpr Vector2 kSliderClose{1280 - 24 - 36, 720 - 24 - 36};

TEST_F(MenuCornersLayoutTest, EachCornerHasOneOwnerAndThePagesOverTheMenuCoverIt) {
  struct Case {
    const char* state;
    Vector2 point;
    const char* control;
  };
  const Case cases[] = {
      {"menu", kVip, "VIPButton"},
      {"menu", kNoAds, "NoAdsButton"},
      {"menu", kGifAd, "GifAdFrame"},
      {"menu", kIcon, "SliderMenuAdIcon"},
      {"menu", kDropdown, "LanguageDropdown"},
      {"menu", kPlay, "PlayButton"},
      {"slider", kSliderClose, "SliderClose"},
      {"slider", {1100, 670}, ""},  // the VIP button, beneath the slider
      {"slider", kNoAds, ""},
      {"slider", kGifAd, ""},
      {"slider", kDropdown, ""},
      {"slider", {20 + 36, 360 + 20}, "SliderArrowLeft"},
      {"slider", {1280 - 20 - 36, 360 + 20}, "SliderArrowRight"},
      {"subscription", {640 - 320, 380}, "SubscriptionOption0"},
      {"subscription", {640, 380}, "SubscriptionOption1"},
      {"subscription", {640 + 320, 380}, "SubscriptionOption2"},
      {"subscription", {640, 360 - 180}, "StartNowButton"},
      {"subscription", {640 + 490 - 40, 360 + 280 - 40}, "SubscriptionClose"},
      {"subscription", {640 - 150, 80 + 30}, "TermsButton"},
      {"subscription", {640 + 150, 80 + 30}, "PrivacyButton"},
      {"subscription", kGifAd, ""},
      {"subscription", kIcon, ""},
      {"subscription", kDropdown, ""},
      {"language", kVip, ""},
      {"language", kNoAds, ""},
      {"language", kGifAd, ""},
      {"exit", kVip, ""},
      {"exit", kIcon, ""},
  };
  for (const char* state : {"menu", "slider", "subscription", "language", "exit"}) {
    // Shown as the handlers would once their pictures are in.
    ASSERT_NE(GifAdShowingHandler::Instace, nullptr);
    GifAdShowingHandler::Instace->isLoaded = true;
    Show("GifAdFrame", true);
    Show("SliderMenuAdIcon", true);
    Show("SliderMenuAd", std::string(state) == "slider");
    Show("SubscriptionPage", std::string(state) == "subscription");
    Show("LanguagePage", std::string(state) == "language");
    Show("ExitPage", std::string(state) == "exit");
    Engine::RunFrames(50, kFrame);  // past the pages' opening tweens
    for (const Case& c : cases) {
      if (std::string(c.state) != state) continue;
      EXPECT_EQ(ControlAt(c.point), c.control) << state << " at " << c.point.x << "," << c.point.y;
    }
  }
}

// In a narrow window the subscription card shrinks to fit: its corner controls stay on screen
// and take their presses.
TEST_F(MenuCornersLayoutTest, InANarrowWindowTheSubscriptionCardFitsTheScreen) {
  Screen::SetSize(640, 720);
  Show("SubscriptionPage", true);
  Engine::RunFrames(5, kFrame);
  for (const char* name : {"SubscriptionClose", "SubscriptionOption0", "SubscriptionOption2", "StartNowButton"}) {
    GameObject* g = SceneManager::Find(name);
    ASSERT_NE(g, nullptr) << name;
    const float scale = g->GetComponentInParent<Canvas>()->scaleFactor();
    const Rect r = RectTransform::FrameOf(*g).CanvasRect();
    EXPECT_GE(r.xMin() * scale, 0.0f) << name;
    EXPECT_LE(r.xMax() * scale, 640.0f) << name;
    EXPECT_EQ(ControlAt(r.center() * scale), name);
  }
}

// A subscriber's menu says so where the VIP offer was; without a subscription the offer is back.
TEST_F(MenuCornersLayoutTest, AnActiveSubscriptionIsShownWhereTheVipOfferWas) {
  auto badge = [] {
    GameObject* g = SceneManager::Find("VIPActiveText");
    return g ? g->GetComponent<UIText>()->text() : std::string("<hidden>");
  };
  ASSERT_TRUE(GameDataHandler::Instance && GameDataHandler::Instance->GameData);
  EXPECT_EQ(badge(), "<hidden>");
  EXPECT_EQ(ControlAt(kVip), "VIPButton");

  // Bought: the entitlement layer records it and hides the offer.
  GameDataHandler::Instance->GameData->IsSubscription50Purchased = true;
  Show("VIPButton", false);
  Engine::Frame(kFrame);
  EXPECT_EQ(badge(), "VIP active");
  GameObject* shown = SceneManager::Find("VIPActiveBadge");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(RectTransform::FrameOf(*shown).CanvasRect().Contains(kVip)) << "in the VIP offer's place";
  EXPECT_EQ(ControlAt(kVip), "") << "a notice, not a control";

  GameDataHandler::Instance->GameData->IsSubscription50Purchased = false;
  Show("VIPButton", true);
  Engine::Frame(kFrame);
  EXPECT_EQ(badge(), "<hidden>");
  EXPECT_EQ(ControlAt(kVip), "VIPButton");
}

}  // namespace
