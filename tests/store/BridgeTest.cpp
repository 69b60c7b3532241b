// The entitlement bridge: subscription restores and their daily benefit, the offline benefit,
// the toast's text and the hooks the hub reaches it through.

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/UIText.h"
#include "tests/store/StoreFixture.h"
#include "tests/support/FaultServer.h"

namespace {

// Starts each test from a store file with an empty list and a booted hub. The tests then write the
// hub's record directly, call the bridge and compare the record and the toasts afterwards.
class BridgeTest : public StoreTest {
 protected:
  // Today on the hub's clock: 5 March 2026, noon.
  void SetUp() override {
    StoreTest::SetUp();
    WriteStore(nlohmann::json::array());
    Boot();
    today_ = *engine::DateTime::FromParts(2026, 3, 5, 12, 0, 0);
    // Set after Boot, which gives the hub a time of its own. The logs are cleared next, so that
    // only what the test itself causes is counted.
    Hub().currentDateTime = today_;
    ClearLogs();
  }
  // Takes the value without checking it, so it must be given a date that exists.
  static engine::DateTime At(int y, int mo, int d, int h = 0) { return *engine::DateTime::FromParts(y, mo, d, h); }
  std::string PanelText() const { return Hub().toastPopUp.Get()->GetComponentInChildren<engine::UIText>(true)->text(); }
  engine::DateTime today_;
};

TEST_F(BridgeTest, ARestoreSetsTheKindAndGivesTheBenefitOncePerDayOfTheMonth) {
  struct Case {
    const char* name;
    // The position in the product list: 38 is weekly, 39 monthly and 40 yearly, recorded as types
    // 1, 2 and 3.
    int index;
    const char* scene;
    // Only the day of the month decides. With today on 5 March, a benefit from 4 March at 23:00
    // allows another one, while one from 5 February does not, because both dates have day 5. No
    // date at all counts as not yet given.
    std::optional<engine::DateTime> lastBenefit;
    int type;
    bool stamped;
    // The two texts are independent. "Given" goes with a new stamp, for any kind. "Added" appears
    // for a weekly restore in "MainMenu", stamped or not, and is left out in "BaseScene".
    std::vector<std::string> toasts;
  };
  const std::string given = "Subscription Benefits Given Successfully";
  const std::string added = "Benefits Added Successfully";
  const Case cases[] = {
      {"first weekly restore", 38, "MainMenu", std::nullopt, 1, true, {given, added}},
      {"weekly again the same day", 38, "MainMenu", At(2026, 3, 5, 1), 1, false, {added}},
      {"weekly the same day in build index 1", 38, "BaseScene", At(2026, 3, 5, 1), 1, false, {}},
      {"first weekly restore in build index 1", 38, "BaseScene", std::nullopt, 1, true, {given}},
      {"monthly the same day", 39, "MainMenu", At(2026, 3, 5, 1), 2, false, {}},
      {"first monthly restore", 39, "MainMenu", std::nullopt, 2, true, {given}},
      {"yearly, last given yesterday", 40, "MainMenu", At(2026, 3, 4, 23), 3, true, {given}},
      {"weekly, last given on the 5th of last month", 38, "MainMenu", At(2026, 2, 5, 9), 1, false, {added}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (engine::SceneManager::GetActiveScene().name() != c.scene) {
      engine::SceneManager::LoadScene(c.scene);
      Frame();
      // Set again after the scene change, so each case is judged at noon on 5 March.
      Hub().currentDateTime = today_;
    }
    GameData& record = Record();
    // Assigned through the reference, so the hub's own record is reset in place and nothing
    // carries over from the case before.
    record = GameData{};
    const std::string before = c.lastBenefit ? Stored(*c.lastBenefit) : "";
    record.lastBenfitGivenDate = before;
    ClearLogs();
    Bridge().RestorePurchases(c.index);
    EXPECT_TRUE(record.IsSubscription50Purchased);
    EXPECT_EQ(record.SubscriptionType, c.type);
    if (c.stamped) {
      auto stamp = FromStored(record.lastBenfitGivenDate);
      ASSERT_TRUE(stamp);
      EXPECT_EQ(stamp->Date(), today_.Date());
    } else {
      EXPECT_EQ(record.lastBenfitGivenDate, before);
    }
    EXPECT_EQ(Toasts(), c.toasts);
  }
}

TEST_F(BridgeTest, PositionsOtherThanTheSubscriptionsAndNoAdsChangeNothing) {
  // The values sit around the positions that matter: 33 and 35 beside 34, and 37 and 41 just
  // outside 38 to 40.
  for (int index : {-1, 0, 33, 35, 37, 41}) {
    SCOPED_TRACE(index);
    Record() = GameData{};
    Bridge().RestorePurchases(index);
    EXPECT_EQ(Record(), GameData{});
    EXPECT_TRUE(Toasts().empty());
  }
  Bridge().RestorePurchases(34);
  EXPECT_TRUE(Record().NoadsPurchased);
  EXPECT_FALSE(Record().IsSubscription50Purchased);
}

TEST_F(BridgeTest, TheExpiryComesFromTheProductsOwnSubscriptionRecord) {
  const std::string earlier = Stored(At(2026, 1, 1));
  Record().SubScriptionExpiryDate = earlier;
  // No records at all, then a record only for another product: the earlier expiry stays.
  Bridge().RestorePurchases(39);
  EXPECT_EQ(Record().SubScriptionExpiryDate, earlier);
  purchasing::SubscriptionInfo weekly;
  weekly.expireDate = At(2026, 3, 9, 8);
  // Only the weekly product has a record now. Restoring 39 must not borrow its date, so 1 January
  // stays. Restoring 38 finds the record and moves the expiry to 9 March, 8:00.
  Client().subscriptions[kWeekly] = weekly;
  Bridge().RestorePurchases(39);
  EXPECT_EQ(Record().SubScriptionExpiryDate, earlier);
  Bridge().RestorePurchases(38);
  EXPECT_EQ(FromStored(Record().SubScriptionExpiryDate), At(2026, 3, 9, 8));
}

// Each refused case breaks one condition that the two accepted ones meet: offline, subscribed, a
// type from 1 to 3, an expiry still ahead, and a last benefit on an earlier day.
TEST_F(BridgeTest, TheOfflineBenefitNeedsARecordedSubscriptionThatHasNotEnded) {
  struct Case {
    const char* name;
    bool internet;
    bool subscribed;
    int type;
    std::optional<engine::DateTime> expiry;
    // An absent date is stored as empty text. Here it blocks the benefit, whereas an online
    // restore treats it as the first one and gives it.
    std::optional<engine::DateTime> lastBenefit;
    bool given;
  };
  const auto future = At(2026, 3, 9);
  const auto past = At(2026, 3, 1);
  const auto yesterday = At(2026, 3, 4, 8);
  const Case cases[] = {
      {"weekly, given yesterday", false, true, 1, future, yesterday, true},
      {"yearly, given yesterday", false, true, 3, future, yesterday, true},
      {"given today", false, true, 2, future, At(2026, 3, 5, 6), false},
      {"online", true, true, 1, future, yesterday, false},
      {"not subscribed", false, false, 1, future, yesterday, false},
      {"no kind", false, true, 0, future, yesterday, false},
      {"an unknown kind", false, true, 4, future, yesterday, false},
      {"ended", false, true, 1, past, yesterday, false},
      {"no expiry", false, true, 1, std::nullopt, yesterday, false},
      {"no benefit date", false, true, 1, future, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameData& record = Record();
    record = GameData{};
    record.IsSubscription50Purchased = c.subscribed;
    record.SubscriptionType = c.type;
    record.SubScriptionExpiryDate = c.expiry ? Stored(*c.expiry) : "";
    record.lastBenfitGivenDate = c.lastBenefit ? Stored(*c.lastBenefit) : "";
    const GameData before = record;
    Hub().isInternetAvailable = c.internet;
    ClearLogs();
    Bridge().Give_OfflineSubscriptionBenifit();
    if (c.given) {
      EXPECT_EQ(FromStored(record.lastBenfitGivenDate)->Date(), today_.Date());
      EXPECT_EQ(Toasts(), std::vector<std::string>{"Subscription Benefits Given Successfully"});
    } else {
      EXPECT_EQ(record, before);
      EXPECT_TRUE(Toasts().empty());
    }
  }
}

TEST_F(BridgeTest, AnOfflineStartGivesTheDailyBenefitFromTheRecord) {
  // SetUp has already booted once. The record, the store file and the probe address below are
  // written before the second Boot, which is the one that has to pick them up.
  Restart();
  GameData subscriber;
  subscriber.IsSubscription50Purchased = true;
  subscriber.SubscriptionType = BridgeManager_Vantor::Weekly;
  subscriber.SubScriptionExpiryDate = Stored(storeNow_.AddDays(3));
  subscriber.lastBenfitGivenDate = Stored(storeNow_.AddDays(-1));
  WriteRecord(subscriber);
  // The store cannot be reached either, so only the record speaks.
  WriteStore(nlohmann::json::array(), [](nlohmann::json& d) { d["failure"] = "PurchasingUnavailable"; });
  testsupport::FaultServer refused(testsupport::FaultServer::Mode::Refuse);
  // The connection check is pointed at a server that refuses, which makes the hub start offline.
  // The server object has to outlive Boot.
  probeUrl_ = refused.url("/");
  Boot();
  EXPECT_FALSE(Hub().isInternetAvailable);
  EXPECT_EQ(FromStored(Record().lastBenfitGivenDate)->Day(), Hub().CurrentDateTime().Day());
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Subscription Benefits Given Successfully"});
}

// The device's local clock is converted to UTC before it is kept, so the store's UTC expiry,
// the stamp and today's date are compared in one base, whatever the device's zone.
TEST_F(BridgeTest, AnOfflineStartComparesTheExpiryAndStampsTheBenefitInUtcInAnyZone) {
  struct Case {
    const char* zone;
    double offsetHours;
    double expiryHoursFromNow;  // in UTC
    bool given;
  };
  // Both cases come out the other way if local time is compared with the UTC expiry. At 14 hours
  // ahead, a subscription with 10 hours left would seem to have ended 4 hours ago. At 11 hours
  // behind, one that ended 5 hours ago would seem to have 6 hours left.
  const Case cases[] = {
      {"Pacific/Kiritimati, subscription ends in 10 h", 14, 10, true},
      {"Pacific/Pago_Pago, subscription ended 5 h ago", -11, -5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    Restart();
    clock_->offsetSeconds = c.offsetHours * 3600;
    GameData subscriber;
    subscriber.IsSubscription50Purchased = true;
    subscriber.SubscriptionType = BridgeManager_Vantor::Weekly;
    subscriber.SubScriptionExpiryDate = Stored(storeNow_.AddSeconds(c.expiryHoursFromNow * 3600));
    subscriber.lastBenfitGivenDate = Stored(storeNow_.AddDays(-1));
    WriteRecord(subscriber);
    WriteStore(nlohmann::json::array(), [](nlohmann::json& d) { d["failure"] = "PurchasingUnavailable"; });
    testsupport::FaultServer refused(testsupport::FaultServer::Mode::Refuse);
    probeUrl_ = refused.url("/");
    Boot();
    ASSERT_FALSE(Hub().isInternetAvailable);
    // The offset is gone from the hub's time: it equals the UTC moment exactly, and the stamp
    // checked below is that same value.
    EXPECT_EQ(Hub().currentDateTime, storeNow_);
    if (c.given) {
      EXPECT_EQ(FromStored(Record().lastBenfitGivenDate), storeNow_);
      EXPECT_EQ(Toasts(), std::vector<std::string>{"Subscription Benefits Given Successfully"});
    } else {
      EXPECT_EQ(Record().lastBenfitGivenDate, subscriber.lastBenfitGivenDate);
      EXPECT_TRUE(Toasts().empty());
    }
  }
}

TEST_F(BridgeTest, ToastContentComposesAmountsAndTranslations) {
  // Fourteen languages, so that index 13 exists; its coins text counts with a 0 placeholder.
  std::string header = "KEY";
  std::string coins = "Coins Added Successfully";
  std::string keys = "Keys Added Successfully";
  // Builds one column per language after the key column. In the last coins text each 0 is replaced
  // by the amount, so 500 gives "+500 monete (500)". Texts without a 0 get the amount in front, as
  // in "3 Keys13".
  for (int i = 0; i < 14; ++i) {
    header += "\tL" + std::to_string(i);
    coins += i == 13 ? "\t+0 monete (0)" : "\tCoins" + std::to_string(i);
    keys += "\tKeys" + std::to_string(i);
  }
  Localization::TextReader::Instance->LoadFromText(header + "\n" + coins + "\n" + keys + "\n");
  struct Case {
    int language;
    std::string msg;
    std::string text;
  };
  // The Scorebooster message is cut down to its first word with the space after it, and a message
  // that fits no known form passes through unchanged.
  const Case cases[] = {
      {1, "500 Coins Added Successfully", "500 Coins1"},
      {13, "500 Coins Added Successfully", "+500 monete (500)"},
      {2, "3 Keys Added Successfully", "3 Keys2"},
      {13, "3 Keys Added Successfully", "3 Keys13"},
      {2, "Scorebooster Added Successfully x", "Scorebooster "},
      {2, "Welcome back", "Welcome back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msg + " in language " + std::to_string(c.language));
    // ComposeToast takes only the message and reads the language from this setting, so it has to
    // be set first.
    LanguageHandler::SetCurrentLanguageIndex(c.language);
    EXPECT_EQ(BridgeManager_Vantor::ComposeToast(c.msg), c.text);
    // The hub's toast path puts it into the panel.
    Hub().ShowToast(c.msg);
    EXPECT_EQ(PanelText(), c.text);
  }
}

TEST_F(BridgeTest, StringToDateTimeReadsTheServerTimeForm) {
  struct Case {
    const char* text;
    std::optional<engine::DateTime> time;
  };
  // The day comes first, so "5-11-2023" means 5 November, and it may be written with or without a
  // leading zero. 31 February is refused, not carried over into March, and a date without its time
  // part is refused too.
  const Case cases[] = {
      {"5-11-2023#14:30:00", engine::DateTime::FromParts(2023, 11, 5, 14, 30, 0)},
      {"05-11-2024#17:03:09", engine::DateTime::FromParts(2024, 11, 5, 17, 3, 9)},
      {"2023-11-05 14:30:00", std::nullopt},
      {"31-2-2023#10:00:00", std::nullopt},
      {"5-11-2023", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PluginManager::StringToDateTime(c.text), c.time);
  }
}

}  // namespace
