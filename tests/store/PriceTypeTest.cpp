// The hub's purchase flow and price labels: which product of a group a price type buys or
// shows, for subscribers and others.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/UIText.h"
#include "tests/store/StoreFixture.h"

namespace {

using PriceType = PluginManager::InAppPriceType;
using Kind = InAppProductType;

// Boots a client once per test, then swaps in product groups of known sizes. Tests set the
// subscriber flags with Set and receipts with Own, and read back what the hub did through Buy or a
// label.
class PriceTypeTest : public StoreTest {
 protected:
  // The values are positions in the DiscountProducts list that SetUp assigns, and go to the hub as
  // they are, so both lists must keep the same order. The digit is the number of products in the
  // group: C3 is position 3 and holds three.
  enum Group { NC3, C1, C2, C3, S1, S2, C4 };

  void SetUp() override {
    StoreTest::SetUp();
    WriteStore(nlohmann::json::array());
    // With Dialog a purchase stays pending until AnswerPending, which lets Buy see the request and
    // then refuse it. Set before Boot, like the store file.
    confirm_ = purchasing::DesktopStore::Confirm::Dialog;
    Boot();
    // Without this the hub would answer a purchase with the offline toast before choosing a
    // position.
    Hub().isInternetAvailable = true;
    // Assigned after Boot, so these groups steer the purchases and labels under test. The sale
    // product stands at position 1 and the vip one at 2, so an expected id shows which position
    // was taken.
    Client().DiscountProducts = {
        {{kNoAds, "deadlane.noads.sale", "deadlane.noads.vip"}, Kind::NonConsumable},
        {{"deadlane.coins.8000"}, Kind::Consumable},
        {{"deadlane.coins.500", "deadlane.coins.500.vip"}, Kind::Consumable},
        {{"deadlane.coins.1200", "deadlane.coins.1200.vip", "deadlane.coins.1200.sale"}, Kind::Consumable},
        {{kWeekly}, Kind::Subscription},
        {{kMonthly, kYearly}, Kind::Subscription},
        {{"deadlane.coins.500", "deadlane.coins.1200", "deadlane.coins.3000", "deadlane.coins.8000"}, Kind::Consumable},
    };
  }

  // Writes both flags straight into the live record and server data. They stay until the next
  // call, so a test sets them again for each case.
  void Set(bool subscribed, bool include) {
    Record().IsSubscription50Purchased = subscribed;
    ServerDataHandler::Instance->BaseData.IncludeNonConsumableInSubscription = include;
  }
  // Changes the receipt on the client's product, which the hub's ownership check looks at. The
  // lookup with at throws for an id the store did not return, so a mistyped id fails the test
  // instead of passing unnoticed.
  void Own(const std::string& id, bool owned) { Client().products.at(id)->receipt = owned ? "receipt" : ""; }

  // What one PurchaseProduct call did: the product asked of the store, "Already Purchased",
  // or "" for nothing.
  std::string Buy(Group group, PriceType type) {
    // Earlier log lines would otherwise be taken for this call's request.
    ClearLogs();
    Hub().PurchaseProduct(group, type);
    std::string asked;
    for (const auto& [level, msg] : logs_) {
      const std::string prefix = "store: purchase of ";
      // Cuts the id out of the line. In "store: purchase of deadlane.coins.500 requested" the
      // prefix is 19 characters and " requested" starts at 37, so 18 characters are kept. If
      // several lines match, the last one counts.
      if (msg.rfind(prefix, 0) == 0) asked = msg.substr(prefix.size(), msg.find(" requested") - prefix.size());
    }
    // Refusing the purchase keeps it from granting anything and leaves no request pending for the
    // next case. It comes before the frame because the cancellation arrives in that frame.
    if (Store().pending()) Store().AnswerPending(false);
    Frame();  // the store's answers (refusals, the cancellation) arrive
    // A toast is appended to the id, so a request that the store then refuses as a duplicate reads
    // as both joined together.
    if (!Toasts().empty()) asked += Toasts().back();
    return asked;
  }
};

TEST_F(PriceTypeTest, PurchaseProductBuysThePositionThePriceTypeChooses) {
  struct Case {
    Group group;
    PriceType type;
    bool subscribed;
    bool include;
    bool owned;  // the group's products hold receipts
    std::string result;
  };
  const std::string already = "Already Purchased";
  // Normal takes position 0 but buys nothing from a subscription group. DisCount takes the last
  // position, 1 of C2 and 2 of C3, and nothing from a group of one. Normal_Subscription takes 0
  // for others and 1 for subscribers, except that a non-consumable group needs the include flag
  // for that and otherwise stays at 0.
  const Case cases[] = {
      {NC3, PriceType::Normal, false, false, false, kNoAds},
      {NC3, PriceType::Normal, false, false, true, already},
      {C2, PriceType::Normal, false, false, false, "deadlane.coins.500"},
      {S1, PriceType::Normal, false, false, false, ""},
      {C2, PriceType::DisCount, false, false, false, "deadlane.coins.500.vip"},
      {C3, PriceType::DisCount, false, false, false, "deadlane.coins.1200.sale"},
      {C1, PriceType::DisCount, false, false, false, ""},
      {C1, PriceType::Normal_Discount, false, false, false, ""},
      {NC3, PriceType::DisCount, false, false, true, already},
      {S2, PriceType::DisCount, false, false, false, kYearly},
      {S1, PriceType::Subscription, false, false, false, kWeekly},
      {S2, PriceType::Subscription, false, false, false, kYearly},
      {S1, PriceType::Subscription, false, false, true, already},
      {C1, PriceType::Subscription, false, false, false, "deadlane.coins.8000"},
      {C3, PriceType::Subscription, false, false, false, ""},
      // Not subscribed: position 0, with no ownership check (the store reports a duplicate).
      {NC3, PriceType::Normal_Subscription, false, true, true, std::string(kNoAds) + already},
      {C2, PriceType::Normal_Subscription, false, true, false, "deadlane.coins.500"},
      {S1, PriceType::Normal_Subscription, false, false, false, kWeekly},
      {NC3, PriceType::Normal_Subscription, true, true, false, "deadlane.noads.sale"},
      {NC3, PriceType::Normal_Subscription, true, true, true, already},
      {NC3, PriceType::Normal_Subscription, true, false, false, kNoAds},
      {C2, PriceType::Normal_Subscription, true, true, false, "deadlane.coins.500.vip"},
      {C2, PriceType::Normal_Subscription, true, false, false, "deadlane.coins.500.vip"},
      {S1, PriceType::Normal_Subscription, true, true, false, ""},
      {NC3, PriceType::Normal_Discount, false, false, false, ""},
      {C3, PriceType::Normal_Discount, true, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("group " + std::to_string(c.group) + " type " + std::to_string(static_cast<int>(c.type)) +
                 (c.subscribed ? " subscribed" : "") + (c.include ? " include" : "") + (c.owned ? " owned" : ""));
    Set(c.subscribed, c.include);
    for (const auto& id : Client().DiscountProducts[c.group].products) Own(id, c.owned);
    EXPECT_EQ(Buy(c.group, c.type), c.result);
    // The client lives through the whole table, so a receipt left here would make later cases of
    // the same group answer "Already Purchased".
    for (const auto& id : Client().DiscountProducts[c.group].products) Own(id, false);
  }
}

// The game's own groups: wherever a group has a subscriber price it sits at position 1, so a
// subscriber pressing NO ADS pays the subscriber price, not the sale one.
TEST_F(PriceTypeTest, TheShippedGroupsHoldTheSubscriberPriceAtPositionOne) {
  Client().DiscountProducts = StoreContent::DiscountProducts();
  const auto catalogue = StoreContent::DefaultCatalogue();
  for (const auto& group : Client().DiscountProducts) {
    for (std::size_t i = 0; i < group.products.size(); ++i) {
      // The catalogue marks a subscriber price in the product's title. A group naming a product
      // the catalogue lacks makes at throw.
      if (catalogue.at(group.products[i]).title.find("(VIP price)") == std::string::npos) continue;
      EXPECT_EQ(i, 1u) << group.products[i];
    }
  }
  Set(true, true);
  // Subscribed with the include flag takes position 1, while DisCount below takes the last
  // position, where the sale product stands.
  EXPECT_EQ(Buy(NC3, PriceType::Normal_Subscription), "deadlane.noads.vip");
  EXPECT_EQ(Buy(NC3, PriceType::DisCount), "deadlane.noads.sale");
}

TEST_F(PriceTypeTest, WithoutProductsTheHubSaysTheInternetIsMissing) {
  // The internet flag is still true from SetUp, so the toast comes from the empty product list.
  Client().products.clear();
  EXPECT_EQ(Buy(C2, PriceType::Normal), "Internet Not Available");
}

// The label text comes from the prices stored in PlayerPrefs under each product's id, not from the
// client's products. The choice of position differs from the purchase flow in places, so the two
// tables are kept apart.
TEST_F(PriceTypeTest, SetProductTextShowsThePriceOfThePositionThePriceTypeChooses) {
  auto& labelObject = engine::SceneManager::CreateObject("Label");
  auto& label = labelObject.AddComponent<engine::UIText>();
  struct Case {
    Group group;
    PriceType type;
    bool subscribed;
    bool include;
    bool internet;
    std::string text;
  };
  const std::string untouched = "untouched";
  // A group of one shows its price for every type listed, even Normal_Discount, which buys nothing
  // from it. C3 shows position 2, $1.49, for DisCount and position 1, $0.99, for a subscriber with
  // the flag. Online, C4 with its four products leaves the label alone.
  const Case cases[] = {
      {C1, PriceType::Normal, false, false, true, "$7.99"},
      {C1, PriceType::DisCount, false, false, true, "$7.99"},
      {C1, PriceType::Normal_Discount, false, false, true, "$7.99"},
      {C1, PriceType::Subscription, false, false, true, "$7.99"},
      {C2, PriceType::Normal, false, false, true, "$0.99"},
      {C2, PriceType::DisCount, false, false, true, "$0.49"},
      {C2, PriceType::Normal_Subscription, false, true, true, "$0.99"},
      {C2, PriceType::Normal_Subscription, true, true, true, "$0.49"},
      // A subscriber without the flag buys position 1 of a consumable group, but the label shows 0.
      {C2, PriceType::Normal_Subscription, true, false, true, "$0.99"},
      {C2, PriceType::Normal_Discount, false, false, true, untouched},
      {C2, PriceType::Subscription, false, false, true, "$0.49"},
      {C3, PriceType::Normal, false, false, true, "$1.99"},
      {C3, PriceType::DisCount, false, false, true, "$1.49"},
      {C3, PriceType::Normal_Subscription, true, true, true, "$0.99"},
      {C3, PriceType::Subscription, false, false, true, untouched},
      {C3, PriceType::Normal_Discount, false, false, true, untouched},
      {C4, PriceType::Normal, false, false, true, untouched},
      // Offline every type shows position 0.
      {C3, PriceType::DisCount, false, false, false, "$1.99"},
      {C4, PriceType::Normal_Discount, false, false, false, "$0.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("group " + std::to_string(c.group) + " type " + std::to_string(static_cast<int>(c.type)) +
                 (c.subscribed ? " subscribed" : "") + (c.include ? " include" : "") + (c.internet ? "" : " offline"));
    Set(c.subscribed, c.include);
    Hub().isInternetAvailable = c.internet;
    // Reset for each case, or a price left by the case before could pass for this one's result.
    label.SetText(untouched);
    Hub().SetProductText(c.group, &label, c.type);
    EXPECT_EQ(label.text(), c.text);
  }
  // Without a stored price: "Buy" in the current language.
  engine::PlayerPrefs::DeleteKey("deadlane.coins.8000");
  // The hub is still offline from the last case, which also leads to position 0, the product whose
  // price was just deleted.
  Hub().SetProductText(C1, &label, PriceType::Normal);
  EXPECT_EQ(label.text(), "Buy");
  LanguageHandler::Instance()->SetLanguageIndex("French");
  Hub().SetProductText(C1, &label, PriceType::Normal);
  EXPECT_EQ(label.text(), LanguageHandler::GetCurrentLanguageText("Buy"));
  // Shows that the language has a translation of its own; the check above would also pass if the
  // lookup handed back the English word.
  EXPECT_NE(label.text(), "Buy");
  // A position outside the groups leaves the label.
  label.SetText(untouched);
  Hub().SetProductText(40, &label, PriceType::Normal);
  EXPECT_EQ(label.text(), untouched);
}

TEST_F(PriceTypeTest, APurchaseReachesTheEntitlementsOncePerGroupHoldingIt) {
  // The weekly product heads its own group and is also the second product of another.
  Client().DiscountProducts.push_back({{kMonthly, kWeekly}, Kind::Subscription});
  ClearLogs();
  GameData& record = Record();
  record.lastBenfitGivenDate = "";
  auto weekly = Client().products.at(kWeekly);
  // Calls the hub's handler directly, without a store purchase. Both groups holding the product
  // are restored in list order, so the added one runs last and its type is what remains. The
  // toasts are the pair a single weekly restore gives, so the second restore adds no further
  // benefit.
  Hub().OnProductPurchased(*weekly);
  // Group S1 restores position 38 (weekly); the added group restores 39 (monthly).
  EXPECT_EQ(record.SubscriptionType, BridgeManager_Vantor::Monthly);
  EXPECT_EQ(Toasts(),
            (std::vector<std::string>{"Subscription Benefits Given Successfully", "Benefits Added Successfully"}));
}

}  // namespace
