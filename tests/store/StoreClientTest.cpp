// The store client against the desktop store: restores at start-up, the subscription state
// it records, purchases and their failures.

#include <gtest/gtest.h>

#include "engine/AtomicFile.h"
#include "platform/store/GooglePlayReceipt.h"
#include "tests/store/StoreFixture.h"

namespace {

using purchasing::DesktopStore;

// Tests write a store file and sometimes a save file, call Boot to start the client against them,
// and call Restart to end that run. The two dates are placed around the store's clock: a week
// bought on kLastWeek ends on 6 March at 09:00 and is still running.
class StoreClientTest : public StoreTest {
 protected:
  // The store's clock is 2026-03-05 10:00 UTC.
  static constexpr const char* kLastWeek = "2026-02-27T09:00:00Z";
  // Nine months before the store's clock, so many weekly and monthly periods have passed since.
  static constexpr const char* kLongAgo = "2025-06-01T09:00:00Z";
};

TEST_F(StoreClientTest, ANonConsumableWithAReceiptIsRestoredOnEveryLaunch) {
  WriteStore(nlohmann::json::array({Owned(kNoAds, kLongAgo)}));
  Boot();
  ASSERT_TRUE(Client().isIntialized);
  EXPECT_TRUE(Record().NoadsPurchased);
  EXPECT_EQ(engine::PlayerPrefs::GetString("NOADS"), "success");
  // Lost from the record (an older save, a cloud copy): the next launch restores it again.
  Record().NoadsPurchased = false;
  // The cleared flag goes into the save file here, while the store file still lists the purchase,
  // so a true flag after the next Boot can only come from the store.
  Restart();
  Boot();
  EXPECT_TRUE(Record().NoadsPurchased);
}

TEST_F(StoreClientTest, NoAdsIsWithdrawnOnlyWhenAnInitialisedStoreHoldsNoPurchaseOfIt) {
  struct Case {
    const char* name;
    nlohmann::json owned;
    // Changes the store document before it is written; nullptr leaves it as it is.
    std::function<void(nlohmann::json&)> edit;
    bool kept;
  };
  // Withdrawal needs a store that started, lists the product and shows no receipt in its whole
  // group. The last two cases remove one of the first two conditions, and the sale variant
  // supplies a receipt.
  const Case cases[] = {
      {"the store lists it without a receipt", nlohmann::json::array(), nullptr, false},
      {"the sale variant of its group is owned", nlohmann::json::array({Owned("deadlane.noads.sale", kLongAgo)}),
       nullptr, true},
      {"the store is unavailable", nlohmann::json::array(),
       [](nlohmann::json& d) { d["failure"] = "PurchasingUnavailable"; }, true},
      {"the store does not list it", nlohmann::json::array(),
       [](nlohmann::json& d) { d["products"].erase("deadlane.noads"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameData owner;
    owner.NoadsPurchased = true;
    owner.lastBenfitGivenDate = "";
    // Written before Boot, which loads the save file, so the client meets a player already
    // recorded as owner.
    WriteRecord(owner);
    WriteStore(c.owned, c.edit);
    Boot();
    // Also true when the store is unavailable: this field says that start-up has been answered,
    // while IsInitialized() says that it succeeded.
    EXPECT_TRUE(Client().isIntialized);
    EXPECT_EQ(Record().NoadsPurchased, c.kept);
    Restart();
  }
}

TEST_F(StoreClientTest, TheSubscriptionStateFollowsTheReceiptsInTheStoresOrder) {
  struct Case {
    const char* name;
    nlohmann::json owned;
    bool before;  // IsSubscription50Purchased in the save file
    bool subscribed;
    int type;
    bool pageShown;
  };
  // The first two cases swap which subscription is the running one, so an ended receipt must not
  // undo a running one whether it is read before or after it. Type 1 is weekly, 2 monthly and 0
  // none. Apart from the first case, the saved flag is the opposite of the expected one, so the
  // result cannot simply be the old value.
  const Case cases[] = {
      {"weekly ended, monthly running",
       nlohmann::json::array({Owned(kWeekly, kLongAgo, false), Owned(kMonthly, kLastWeek)}), true, true, 2, false},
      {"weekly running, monthly ended",
       nlohmann::json::array({Owned(kWeekly, kLastWeek), Owned(kMonthly, kLongAgo, false)}), false, true, 1, false},
      {"only an ended one", nlohmann::json::array({Owned(kYearly, kLongAgo, false)}), true, false, 0, true},
      {"none at all", nlohmann::json::array(), true, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameData before;
    before.IsSubscription50Purchased = c.before;
    before.lastBenfitGivenDate = "";
    WriteRecord(before);
    WriteStore(c.owned);
    Boot();
    EXPECT_EQ(Record().IsSubscription50Purchased, c.subscribed);
    EXPECT_EQ(Record().SubscriptionType, c.type);
    EXPECT_EQ(Client().isAnyOneSubscribed, c.subscribed);
    // Ends the test here if the page is missing, since the next line dereferences it.
    ASSERT_TRUE(SubscriptionHandler::Instance);
    EXPECT_EQ(SubscriptionHandler::Instance->isShowing(), c.pageShown);
    Restart();
  }
}

TEST_F(StoreClientTest, ARunningWeeklySubscriptionIsRecordedWithItsExpiryAndTodaysBenefit) {
  WriteStore(nlohmann::json::array({Owned(kWeekly, kLastWeek)}));
  Boot();
  EXPECT_TRUE(Record().IsSubscription50Purchased);
  EXPECT_EQ(Record().SubscriptionType, BridgeManager_Vantor::Weekly);
  // Bought 27 February: its first week runs until 6 March.
  auto expiry = FromStored(Record().SubScriptionExpiryDate);
  // The stored text may fail to parse, and the lines below dereference the result.
  ASSERT_TRUE(expiry);
  // February 2026 has 28 days, so 27 February 09:00 plus seven days is 6 March 09:00, about 23
  // hours after the store's clock.
  EXPECT_EQ(expiry->ToString(), "2026-03-06 09:00:00");
  auto stamp = FromStored(Record().lastBenfitGivenDate);
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->Day(), Hub().CurrentDateTime().Day());
  EXPECT_EQ(Toasts(),
            (std::vector<std::string>{"Subscription Benefits Given Successfully", "Benefits Added Successfully"}));
  EXPECT_TRUE(Logged("isSubscribed:::True"));
  EXPECT_TRUE(Logged("isExpired::::::False"));
  // Saved at quitting, and read back by the next run.
  Restart();
  // Read after Restart, so this is what quitting wrote and not the live record. The expiry is put
  // back through Stored, which shows that the text survives the round trip unchanged.
  auto saved = GameDataFile::Read((dataDir_ / "GameData.dat").string());
  ASSERT_TRUE(saved.record);
  EXPECT_EQ(saved.record->SubscriptionType, 1);
  EXPECT_EQ(saved.record->SubScriptionExpiryDate, Stored(*expiry));
}

TEST_F(StoreClientTest, AReceiptThatFailsTheCheckLeavesTheSubscriptionFlag) {
  // The weekly subscription is the only one, so no other product's state takes part.
  groups_ = {{{kWeekly}, InAppProductType::Subscription}};
  // Both starting values are needed: with one alone, code that always set or always cleared the
  // flag would pass.
  for (bool before : {false, true}) {
    SCOPED_TRACE(before);
    GameData data;
    data.IsSubscription50Purchased = before;
    data.lastBenfitGivenDate = "";
    WriteRecord(data);
    auto owned = Owned(kWeekly, kLastWeek);
    // Makes the store issue a receipt in the old service's form, which ReceiptCheck refuses before
    // any subscription information is read from it.
    owned["legacy"] = true;
    WriteStore(nlohmann::json::array({owned}));
    Boot();
    EXPECT_EQ(Record().IsSubscription50Purchased, before);
    EXPECT_TRUE(Client().subscriptions.empty());
    EXPECT_TRUE(Logged("not purchased using 1.19 or later"));
    Restart();
  }
}

// The hub's price labels read these entries, so a product missing here would show "Buy" and not
// its price.
TEST_F(StoreClientTest, EveryProductsPriceIsStoredUnderItsIdentifier) {
  WriteStore(nlohmann::json::array());
  Boot();
  EXPECT_EQ(Client().products.size(), StoreContent::DefaultCatalogue().size());
  EXPECT_EQ(engine::PlayerPrefs::GetString(kWeekly), "$1.49");
  EXPECT_EQ(engine::PlayerPrefs::GetString("deadlane.coins.1200.sale"), "$1.49");
  EXPECT_TRUE(Logged("OnInitialized: PASS 21"));
}

TEST_F(StoreClientTest, AMissingStoreFileIsWrittenWithTheCatalogueAndABrokenOneIsLeftAlone) {
  Boot();
  EXPECT_TRUE(Client().IsInitialized());
  // With exceptions switched off, text that cannot be parsed gives a discarded value, which the
  // is_object check turns into a plain test failure.
  auto written = nlohmann::json::parse(std::ifstream(StorePath()), nullptr, false);
  ASSERT_TRUE(written.is_object());
  EXPECT_TRUE(written["products"].contains(kNoAds));
  EXPECT_TRUE(written["owned"].empty());
  Restart();
  // Written between two runs, so the next Boot is the first to read the broken text.
  std::ofstream(StorePath()) << "{ not json";
  Boot();
  EXPECT_TRUE(Client().isIntialized);
  EXPECT_FALSE(Client().IsInitialized());
  EXPECT_TRUE(Logged("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable", engine::LogLevel::Error));
  std::string text;
  // The text must come back exactly as written: replacing a file that cannot be read with the
  // default catalogue would lose the purchases recorded in it.
  ASSERT_TRUE(engine::AtomicFile::Read(StorePath(), text));
  EXPECT_EQ(text, "{ not json");
  // A failed start leaves no controller, so a later start tries again.
  WriteStore(nlohmann::json::array());
  // Called on the same client, with no Restart in between; the frame after it delivers the store's
  // answer.
  Client().Initialize();
  Frame();
  EXPECT_TRUE(Client().IsInitialized());
}

// The hub and the client each check the connection themselves, so the two calls give one toast
// each. The frame gives a request that slipped through time to show up in the counts.
TEST_F(StoreClientTest, BuyingOfflineNeverReachesTheStore) {
  WriteStore(nlohmann::json::array());
  Boot();
  Hub().isInternetAvailable = false;
  Hub().PurchaseProduct(0, PluginManager::InAppPriceType::Normal);
  Client().PurchaseProduct(kWeekly);
  Frame();
  EXPECT_FALSE(Store().pending());
  EXPECT_EQ(Store().purchaseCount(), 0);
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"Internet Not Available", "Internet Not Available"}));
}

TEST_F(StoreClientTest, BoughtNoAdsIsGrantedRecordedByTheStoreAndRestoredNextLaunch) {
  WriteStore(nlohmann::json::array());
  // Keeps the purchase open, so that the moments before and after the player's answer can be
  // looked at separately.
  confirm_ = DesktopStore::Confirm::Dialog;
  Boot();
  Hub().isInternetAvailable = true;
  // The player is no subscriber, so this price type takes position 0, plain no-ads.
  Hub().PurchaseProduct(0, PluginManager::InAppPriceType::Normal_Subscription);
  ASSERT_TRUE(Store().pending());
  EXPECT_EQ(Store().pending()->product->definition.id, kNoAds);
  // A frame passes without an answer, which would expose a grant made on the request alone.
  Frame();
  EXPECT_FALSE(Record().NoadsPurchased) << "granted before the player confirmed";
  ASSERT_TRUE(Store().AnswerPending(true));
  // The answer reaches the client in the next frame, and the grant comes with it.
  Frame();
  EXPECT_TRUE(Record().NoadsPurchased);
  // Bought again: the hub sees the receipt and says so.
  Hub().PurchaseProduct(0, PluginManager::InAppPriceType::Normal);
  EXPECT_FALSE(Store().pending());
  EXPECT_EQ(Toasts().back(), "Already Purchased");
  // Cleared before quitting, so the restore below has to come from the purchase the store wrote to
  // its own file.
  Record().NoadsPurchased = false;
  Restart();
  Boot();
  EXPECT_TRUE(Record().NoadsPurchased);
}

TEST_F(StoreClientTest, APurchaseThePlayerCancelsOrTheStoreDeclinesGrantsNothing) {
  struct Case {
    DesktopStore::Answer answer;
    const char* logged;
  };
  for (const Case& c : {Case{DesktopStore::Answer::Cancel, "failed: UserCancelled"},
                        Case{DesktopStore::Answer::Decline, "failed: PaymentDeclined"}}) {
    SCOPED_TRACE(c.logged);
    WriteStore(nlohmann::json::array());
    Boot();
    Hub().isInternetAvailable = true;
    ClearLogs();
    // Fixes the outcome of the next purchase, so it has to come before the request.
    Store().ScriptNextAnswer(c.answer);
    Hub().PurchaseProduct(0, PluginManager::InAppPriceType::Normal);
    Frame();
    EXPECT_FALSE(Record().NoadsPurchased);
    EXPECT_TRUE(Logged(c.logged));
    // Both failures are logged but not shown to the player, unlike a duplicate, which brings a
    // toast.
    EXPECT_TRUE(Toasts().empty());
    Restart();
  }
}

TEST_F(StoreClientTest, ADuplicateTransactionToastsAlreadyPurchased) {
  WriteStore(nlohmann::json::array({Owned(kNoAds, kLongAgo)}));
  Boot();
  Hub().isInternetAvailable = true;
  // Boot has already restored no-ads; clearing here leaves the toasts of the second purchase alone
  // to be compared.
  ClearLogs();
  Client().PurchaseProduct(kNoAds);  // past the hub's own ownership check
  Frame();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Already Purchased"});
}

TEST_F(StoreClientTest, ABoughtWeeklySubscriptionIsRecordedWithAWeekToRun) {
  WriteStore(nlohmann::json::array());
  Boot();
  Hub().isInternetAvailable = true;
  // The page is open because nothing is owned, and the purchase is made from it.
  ASSERT_TRUE(SubscriptionHandler::Instance->isShowing());
  SubscriptionHandler::Instance->StartNow(1);  // the weekly option
  Frame();
  EXPECT_TRUE(Record().IsSubscription50Purchased);
  EXPECT_EQ(Record().SubscriptionType, 1);
  // Bought at the store's clock, 5 March 10:00, so seven days give 12 March 10:00.
  EXPECT_EQ(FromStored(Record().SubScriptionExpiryDate)->ToString(), "2026-03-12 10:00:00");
  EXPECT_FALSE(SubscriptionHandler::Instance->VIPButton.Get()->activeSelf());
}

TEST_F(StoreClientTest, ASubscriptionPurchaseThatIsNotActiveGrantsNothingAndIsStillComplete) {
  // A catalogue whose weekly product has no period the store can evaluate.
  WriteStore(nlohmann::json::array(), [](nlohmann::json& d) { d["products"][kWeekly]["period"] = "P1Q"; });
  GameData subscriber;
  subscriber.IsSubscription50Purchased = true;
  subscriber.lastBenfitGivenDate = "";
  WriteRecord(subscriber);
  Boot();
  Hub().isInternetAvailable = true;
  auto product = Client().products.at(kWeekly);
  purchasing::GooglePlayPurchase p;
  p.productId = kWeekly;
  p.purchaseTime = storeNow_;
  p.autoRenewing = true;
  p.subscriptionPeriod = "P1Q";
  // The receipt is built by hand and placed on the client's product. It is set to renew, so the
  // unknown period, not a cancellation, is what keeps the subscription from being active.
  product->receipt = purchasing::GooglePlayReceipt::Build(p);
  // Set again because Boot has cleared the saved flag, as no subscription is owned; without this
  // line the check below would pass even if the purchase changed nothing.
  Record().IsSubscription50Purchased = true;
  ClearLogs();
  // Complete is expected although nothing is granted: it tells the store that the purchase has
  // been dealt with and need not be delivered again.
  EXPECT_EQ(Client().ProcessPurchase({product}), purchasing::PurchaseProcessingResult::Complete);
  EXPECT_FALSE(Record().IsSubscription50Purchased);
  EXPECT_EQ(Record().SubscriptionType, 0);
  EXPECT_TRUE(Toasts().empty());
}

TEST_F(StoreClientTest, GroupsOutsideTheListAndProductsTheStoreDidNotReturnBuyNothing) {
  WriteStore(nlohmann::json::array(), [](nlohmann::json& d) { d["products"].erase("deadlane.coins.500.vip"); });
  Boot();
  Hub().isInternetAvailable = true;
  Record().IsSubscription50Purchased = true;  // subscribers buy position 1 of a consumable group
  // One position below the list and two beyond its end; all are refused with an error in the log
  // and not used as an index.
  for (int group : {-1, 12, 1000}) {
    SCOPED_TRACE(group);
    ClearLogs();
    Hub().PurchaseProduct(group, PluginManager::InAppPriceType::Normal);
    EXPECT_TRUE(Logged("no product group at position " + std::to_string(group), engine::LogLevel::Error));
  }
  ClearLogs();
  // A subscriber gets position 1 of this group, the very product removed from the store file
  // above, so the lookup among the client's products has to fail with a message.
  Hub().PurchaseProduct(1, PluginManager::InAppPriceType::Normal_Subscription);
  EXPECT_TRUE(Logged("the store did not return \"deadlane.coins.500.vip\"", engine::LogLevel::Error));
  EXPECT_FALSE(Store().pending());
}

}  // namespace

namespace {

TEST_F(StoreClientTest, EntitlementsAreWrittenAtOnceSoALoadFromTheFileKeepsThem) {
  // The menu-ad page and the cloud reconcile load the record again from the file while the
  // game runs; what the store granted before must be there.
  WriteStore(nlohmann::json::array({Owned(kWeekly, kLastWeek), Owned(kNoAds, kLastWeek)}));
  Boot();
  ASSERT_TRUE(Record().NoadsPurchased);
  ASSERT_EQ(Record().SubscriptionType, BridgeManager_Vantor::Weekly);
  // Taken before the reload, so that the benefit's date can be compared with what the file gives
  // back.
  const auto stamp = Record().lastBenfitGivenDate;
  // Replaces the live record with the one in the file. Entitlements saved only at quitting would
  // be lost at this point, since no Restart has run since the store granted them.
  GameDataHandler::Instance->NoInternetLoadGameData();
  EXPECT_TRUE(Record().NoadsPurchased);
  EXPECT_TRUE(Record().IsSubscription50Purchased);
  EXPECT_EQ(Record().SubscriptionType, BridgeManager_Vantor::Weekly);
  EXPECT_EQ(Record().lastBenfitGivenDate, stamp);
}

}  // namespace
