// The desktop stand-ins' own screens (the store's confirmation of a purchase, the test ads and
// banners, the Facebook login sheet, the Play Games screens) read in the player's language, as a phone's store and ad screens follow the
// device's, and their texts fit in every window shape.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scenes/ServiceWiring.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Hook.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIText.h"
#include "l10n/LanguageHandler.h"
#include "platform/ads/DesktopAdNetwork.h"
#include "platform/ads/DesktopAdScreen.h"
#include "platform/facebook/DesktopFacebookSdk.h"
#include "platform/facebook/FacebookLoginScreen.h"
#include "platform/playgames/DesktopPlayGames.h"
#include "platform/playgames/PlayGamesScreen.h"
#include "platform/store/DesktopStoreScreen.h"
#include "tests/app/TextFit.h"
#include "tests/store/StoreFixture.h"

using namespace engine;

namespace {

class StandInScreensLanguageTest : public StoreTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ServiceWiring::Connect();
    PlayerPrefs::SetInt(LanguageHandler::kLanguageIndexKey, GetParam());
    WriteStore(nlohmann::json::array());
    confirm_ = purchasing::DesktopStore::Confirm::Dialog;
    Boot();
    Hub().isInternetAvailable = true;
    SceneManager::CreateObject("DesktopStoreScreen").AddComponent<DesktopStoreScreen>().store = store_;
    network_ = std::make_shared<adsdk::DesktopAdNetwork>(adsdk::DesktopAdNetwork::Delivery::Manual);
    SceneManager::CreateObject("DesktopAdScreen").AddComponent<adsdk::DesktopAdScreen>().network = network_;
    Step();
  }
  void TearDown() override {
    StoreTest::TearDown();
    network_.reset();
  }
  void Step() {
    network_->DeliverAll();
    Frame();
  }
  static std::string TextOf(const std::string& name) {
    GameObject* g = SceneManager::Find(name);
    const auto* t = g ? g->GetComponentInChildren<UIText>() : nullptr;
    return t ? t->text() : "<missing " + name + ">";
  }
  // What the screen shows for the English text, in the player's language.
  static std::string Say(const std::string& english) { return LanguageHandler::GetCurrentLanguageText(english); }

  // The screen's texts against what the language says they are, and how they fit in each
  // window shape.
  struct Shown {
    const char* object;
    std::string english;
    std::string after;  // what follows the words (a count, a unit), "" for none
  };
  void ExpectShown(const char* state, const std::vector<Shown>& texts) {
    SCOPED_TRACE(state);
    for (const Shown& t : texts) {
      const std::string said = Say(t.english);
      ASSERT_FALSE(said.empty()) << "the language texts have no \"" << t.english << "\"";
      EXPECT_EQ(TextOf(t.object), said + t.after) << t.object;
      if (GetParam() != 0) {
        EXPECT_NE(said, t.english) << t.object << " is left in English";
      }
    }
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{540, 960}}) {
      Screen::SetSize(w, h);
      Step();
      for (const std::string& fault : screentest::TextsThatDoNotFit(w, h, h > w ? 14 : 0))
        ADD_FAILURE() << state << " at " << w << "x" << h << ": " << fault;
    }
    Screen::SetSize(1280, 720);
    Step();
  }

  std::shared_ptr<adsdk::DesktopAdNetwork> network_;
};

TEST_P(StandInScreensLanguageTest, TheStoresConfirmationAndTheTestAdsReadInThePlayersLanguage) {
  // A purchase waiting for the player, of a product with a note to its name.
  Hub().PurchaseProduct(0, PluginManager::InAppPriceType::Normal);
  Step();
  ExpectShown(
      "the store's confirmation",
      {{"StoreConfirmTitle", "Remove ads", ""}, {"StoreConfirmCancel", "Cancel", ""}, {"StoreConfirmBuy", "Buy", ""}});
  SceneManager::Find("StoreConfirmCancel")->GetComponent<engine::Button>()->Click();
  Step();
  Step();

  auto interstitial = network_->CreateInterstitial("unit-interstitial");
  interstitial->LoadAd({});
  Step();
  interstitial->Show();
  Step();
  ExpectShown("an interstitial",
              {{"AdTitle", "Test interstitial ad", ""}, {"AdStatus", "Close the ad to return to the game", ""}});
  network_->CloseShownAd();
  Step();

  auto rewarded = network_->CreateRewarded("unit-rewarded");
  rewarded->LoadAd({});
  Step();
  rewarded->Show();
  Step();
  const std::string status = TextOf("AdStatus");
  ASSERT_EQ(status.rfind(Say("Reward in") + " ", 0), 0u) << status;
  ExpectShown("a rewarded video", {{"AdTitle", "Test rewarded video", ""},
                                   {"AdStatus", "Reward in", status.substr(Say("Reward in").size())}});
  network_->CloseShownAd();
  Step();

  std::shared_ptr<adsdk::AppOpenAd> appOpen;
  network_->LoadAppOpenAd("unit-app-open", adsdk::ScreenOrientation::Landscape, {},
                          [&](std::shared_ptr<adsdk::AppOpenAd> ad, std::optional<adsdk::AdError>) { appOpen = ad; });
  Step();
  ASSERT_NE(appOpen, nullptr);
  appOpen->Show();
  Step();
  ExpectShown("an app-open ad", {{"AdTitle", "Test app-open ad", ""}, {"AdContinueButton", "Continue to app", ""}});
  network_->CloseShownAd();
  Step();

  auto banner = network_->CreateBanner("unit-banner", adsdk::AdSize::Banner(), adsdk::AdPosition::Bottom);
  banner->LoadAd({});
  Step();
  Step();
  const std::string label = TextOf("AdBanner0");
  ASSERT_EQ(label.rfind(Say("Test banner") + " ", 0), 0u) << label;
  ExpectShown("a banner", {{"AdBanner0", "Test banner", label.substr(Say("Test banner").size())}});
}

TEST_P(StandInScreensLanguageTest, TheLoginSheetAndThePlayGamesScreensReadInThePlayersLanguage) {
  auto sdk = std::make_shared<facebook::DesktopFacebookSdk>();
  sdk->Init(nullptr, nullptr);
  SceneManager::CreateObject("FacebookLoginScreen").AddComponent<FacebookLoginScreen>().sdk = sdk;
  sdk->LogInWithReadPermissions({"public_profile", "email"}, nullptr);
  Step();
  // A text with a value in it: the language's words around the value, no field left unfilled.
  const auto filled = [](const std::string& english, const std::string& field, const std::string& value) {
    std::string said = Say(english);
    EXPECT_NE(said.find(field), std::string::npos) << "the language's \"" << english << "\" keeps " << field;
    return said.replace(said.find(field), field.size(), value);
  };
  const std::string heading =
      filled("{game} is requesting access to your account", "{game}", Application::productName());
  EXPECT_EQ(TextOf("FacebookLoginHeading"), heading);
  EXPECT_EQ(TextOf("FacebookLoginContinue"), filled("Continue as {name}", "{name}", sdk->settings().profile.name));
  EXPECT_EQ(TextOf("FacebookLoginPermissions"), Say("It will receive:") + " " + Say("your name and profile picture") +
                                                    "; " + Say("your email address") + ".");
  ExpectShown("the login sheet", {{"FacebookLoginCancel", "Cancel", ""}});
  if (GetParam() != 0) {
    EXPECT_EQ(TextOf("FacebookLoginHeading").find("requesting"), std::string::npos) << "left in English";
  }
  sdk->CancelLogin();
  Step();

  auto games = std::make_shared<playgames::DesktopPlayGames>(
      playgames::DesktopPlayGames::Settings{(dataDir_ / "cloud").string()});
  SceneManager::CreateObject("PlayGamesScreen").AddComponent<PlayGamesScreen>().platform = games;
  games->Authenticate(nullptr);
  games->ShowLeaderboardUI("board");
  Step();
  ExpectShown(
      "an empty leaderboard",
      {{"PlayGamesTitle", "Leaderboard", ""}, {"PlayGamesBody", "No score yet", ""}, {"PlayGamesClose", "Close", ""}});
  games->CloseScreen();
  Step();
  games->ReportScore(1200, "board", nullptr);
  games->ShowLeaderboardUI("board");
  Step();
  EXPECT_EQ(TextOf("PlayGamesBody"), filled("Your best: {score}", "{score}", "1200"));
  games->CloseScreen();
  Step();
  games->ShowAchievementsUI();
  Step();
  ExpectShown("no achievements",
              {{"PlayGamesTitle", "Achievements", ""}, {"PlayGamesBody", "No achievements yet", ""}});
  games->CloseScreen();
  Step();
}

// The four language columns of the shipped texts.
INSTANTIATE_TEST_SUITE_P(Languages, StandInScreensLanguageTest, ::testing::Range(0, 4));

}  // namespace
