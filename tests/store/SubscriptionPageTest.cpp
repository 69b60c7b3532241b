// The subscription page: prices, the selection, buying the chosen option, closing.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "tests/store/StoreFixture.h"

namespace {

// Checks the subscription page against a desktop store whose file each test writes before Boot,
// because the store is set up and answers during start-up. The tests then follow the page's state
// in three places: its own showing flag, the bridge's back stack, and the purchase left pending in
// the store or the saved record. The page exists only once a menu scene has been built, so the
// helpers must not be used before that.
class SubscriptionPageTest : public StoreTest {
 protected:
  SubscriptionHandler& Page() const { return *SubscriptionHandler::Instance; }
  // A tag without a text object gives "?", which keeps the list's length and positions intact for
  // the comparison.
  std::vector<std::string> Prices() const {
    std::vector<std::string> out;
    for (const auto& tag : Page().PriceTags) out.push_back(tag.Get() ? tag.Get()->text() : "?");
    return out;
  }
  // The key press is only queued here as input; the frame that follows lets the game react to it.
  void PressBack() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    Frame();
  }
};

TEST_F(SubscriptionPageTest, TheStoreOpensItWithThePricesOfGroupsNineToEleven) {
  WriteStore(nlohmann::json::array());
  Boot();
  ASSERT_TRUE(Page().isShowing());
  EXPECT_EQ(Prices(), (std::vector<std::string>{"$1.49", "$4.99", "$29.99"}));
  ASSERT_EQ(StackManager::OfBridge()->pages.size(), 1u);
  // The back key closes it and takes its entry.
  PressBack();
  EXPECT_FALSE(Page().isShowing());
  EXPECT_TRUE(StackManager::OfBridge()->pages.empty());
  // Shown twice, it still needs one press.
  Page().ShowSubscriptionPage();
  Page().ShowSubscriptionPage();
  EXPECT_EQ(StackManager::OfBridge()->pages.size(), 1u);
}

// The store answers while the menu-ad page shows, which holds no subscription page: the offer
// opens when the player first reaches the menu, and once per run only.
TEST_F(SubscriptionPageTest, AnOfferMadeBeforeAnyPageExistedOpensInTheFirstMenuOnce) {
  struct Case {
    const char* name;
    nlohmann::json owned;
    bool offered;
  };
  // The store clock stands at 5 March 2026, so a yearly plan bought on 10 January 2026 is still
  // running and no offer is due.
  const Case cases[] = {
      {"no subscription", nlohmann::json::array(), true},
      {"an active subscription", nlohmann::json::array({Owned(kYearly, "2026-01-10T00:00:00Z")}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh engine, because the offer is limited to once per run. The data
    // folder survives the restart, so the store file is rewritten for the case before Boot.
    Restart();
    WriteStore(c.owned);
    nextScene_ = "BaseScene";
    Boot();
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "BaseScene");
    // The store must have answered while the base scene, which builds no page, is active;
    // otherwise the offer would not predate the page.
    ASSERT_TRUE(Client().isIntialized);
    engine::SceneManager::LoadScene("MainMenu");
    engine::Engine::RunFrames(2, kFrame);
    ASSERT_TRUE(SubscriptionHandler::Instance);
    EXPECT_EQ(Page().isShowing(), c.offered);
    if (c.offered) Page().Cancel();
    engine::SceneManager::LoadScene("BaseScene");
    engine::Engine::RunFrames(2, kFrame);
    engine::SceneManager::LoadScene("MainMenu");
    engine::Engine::RunFrames(2, kFrame);
    EXPECT_FALSE(Page().isShowing()) << "offered again in the same run";
  }
}

TEST_F(SubscriptionPageTest, WithoutStoredPricesEachLabelSaysBuy) {
  // The edit runs on the finished document just before it is written, so the catalogue is still
  // there and only the failure entry makes initialisation fail.
  WriteStore(nlohmann::json::array(), [](nlohmann::json& d) { d["failure"] = "NoProductsAvailable"; });
  Boot();
  EXPECT_FALSE(Page().isShowing());  // only an initialised store opens it
  Page().ShowSubscriptionPage();
  EXPECT_EQ(Prices(), (std::vector<std::string>{"Buy", "Buy", "Buy"}));
}

TEST_F(SubscriptionPageTest, TheSelectedOptionIsEnlargedAndHighlighted) {
  WriteStore(nlohmann::json::array());
  Boot();
  // Each pass checks all three options, so the previously selected one must have returned to
  // normal. Going 1, 2, 0 makes every option selected once; for 1, options 0 and 2 must show their
  // first child and option 1 its second.
  for (int selected : {1, 2, 0}) {
    SCOPED_TRACE(selected);
    Page().OnSubcriptionClicked(selected);
    EXPECT_EQ(Page().SelectedIndex, selected);
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& option = *Page().subscriptions[static_cast<std::size_t>(i)].Get();
      const bool on = i == selected;
      const float scale = on ? 1.584144f : 1.0f;
      EXPECT_EQ(option.transform().localScale(), engine::Vector3(scale, scale, scale)) << i;
      EXPECT_EQ(option.GetComponent<engine::UIImage>()->sprite(), on ? Page().SelectedSprite : Page().NormalSprite);
      EXPECT_EQ(option.transform().GetChild(0)->gameObject().activeSelf(), !on);
      EXPECT_EQ(option.transform().GetChild(1)->gameObject().activeSelf(), on);
    }
  }
}

TEST_F(SubscriptionPageTest, StartNowBuysTheOptionsGroupAndClosesThePage) {
  WriteStore(nlohmann::json::array());
  // With the dialog mode a purchase stays pending, which lets the test read the product that was
  // requested. No dialog screen is created here, so the test answers the store directly.
  confirm_ = purchasing::DesktopStore::Confirm::Dialog;
  Boot();
  Hub().isInternetAvailable = true;
  struct Case {
    int option;
    std::string product;  // "" for none
  };
  // Options do not follow the length of the period: 0 is monthly, 1 weekly and 2 yearly. The
  // values 3 and -1 lie just outside the range and must close the page without starting a
  // purchase.
  const Case cases[] = {{0, kMonthly}, {1, kWeekly}, {2, kYearly}, {3, ""}, {-1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    Page().ShowSubscriptionPage();
    Page().StartNow(c.option);
    EXPECT_FALSE(Page().isShowing());
    EXPECT_TRUE(StackManager::OfBridge()->pages.empty());
    if (c.product.empty()) {
      EXPECT_FALSE(Store().pending());
    } else {
      ASSERT_TRUE(Store().pending());
      EXPECT_EQ(Store().pending()->product->definition.id, c.product);
      // Answering false clears the way for the next case, which expects its own product to be
      // pending.
      Store().AnswerPending(false);
    }
    Frame();
  }
}

// The yearly plan from January is still active on the store's March date, so start-up must record
// its type as well as suppress the offer.
TEST_F(SubscriptionPageTest, AnActiveSubscriptionHidesTheVipButtonAndOpensNoOffer) {
  WriteStore(nlohmann::json::array({Owned(kYearly, "2026-01-10T00:00:00Z")}));
  Boot();
  EXPECT_FALSE(Page().isShowing());
  EXPECT_FALSE(Page().VIPButton.Get()->activeSelf());
  EXPECT_EQ(Record().SubscriptionType, BridgeManager_Vantor::Yearly);
}

TEST_F(SubscriptionPageTest, TheTermsAndPrivacyLinksOpenThePublishersPages) {
  WriteStore(nlohmann::json::array());
  Boot();
  Page().TermsAndConditions();
  Page().PrivacyPolicy();
  // The opened addresses are compared as an ordered list, so the terms must come first and nothing
  // else may have been opened since start-up.
  EXPECT_EQ(engine::Application::OpenedURLs(),
            (std::vector<std::string>{Page().termsAndConditionsURL, Page().privacyPolicyURL}));
}

}  // namespace
