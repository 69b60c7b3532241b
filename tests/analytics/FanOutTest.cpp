/*
 * Follows reached pages and purchases from the game's entry points to the records of three
 * analytics services. A page goes through PluginManager, which drops it when offline or when the
 * AnalyticsHandler_Vantor instance is gone, and then reaches Firebase, GameAnalytics and AppsFlyer
 * in that order. A purchase goes straight to AnalyticsHandler_Vantor, so it passes offline as
 * well, and reaches GameAnalytics and AppsFlyer only. The tests send something and compare the
 * newest record of each service, using the shared sequence number to prove the order.
 */
#include <climits>
#include <optional>
#include <string>
#include <variant>

#include "analytics/AnalyticsHandler_Vantor.h"
#include "analytics/AppsFlyerHandler.h"
#include "analytics/FirebaseAnalyticsHandler_Vantor.h"
#include "analytics/GameAnalytics_Handler_Vantor.h"
#include "engine/Object.h"
#include "hub/PluginManager.h"
#include "tests/analytics/AnalyticsFixture.h"

using Page = AnalyticsHandler_Vantor::Page;

namespace {

// One reached page, sent through one of the hub's four entry points.
struct PageCase {
  const char* label;
  // The alternative held here selects the enum or the text overload in Send.
  std::variant<Page, std::string> page;
  // Empty selects the overload without a level, which is a different case from level 0.
  std::optional<int> levelNo;
  // The name expected in the records of all three services, whichever overload was used.
  std::string eventName;
};

// Picks one of four SetReachedPage overloads from two choices: enum or text, with or without a
// level. The optional is tested for presence, so a level of 0 would still be sent as a level.
void Send(const PageCase& c) {
  auto* hub = PluginManager::Instance;
  if (const Page* p = std::get_if<Page>(&c.page)) {
    c.levelNo ? hub->SetReachedPage(*p, *c.levelNo) : hub->SetReachedPage(*p);
  } else {
    const std::string& s = std::get<std::string>(c.page);
    c.levelNo ? hub->SetReachedPage(s, *c.levelNo) : hub->SetReachedPage(s);
  }
}

const PageCase kPageCases[] = {
    {"page", Page::Pause_page, std::nullopt, "Pause_page"},
    {"page and level", Page::LC_page, 7, "LC_page"},
    {"text", std::string("New_RatePop_later_Button_Clicked"), std::nullopt, "New_RatePop_later_Button_Clicked"},
    {"text and level", std::string("New_RatePop_Rate_Button_Clicked"), -3, "New_RatePop_Rate_Button_Clicked"},
    {"largest level", Page::Menu_Page, INT_MAX, "Menu_Page"},
};

PurchasedProduct Product(PurchasedProduct::Type type, const char* price, const char* currency) {
  PurchasedProduct p;
  p.id = "com.deadlane.noads";
  p.type = type;
  // The parse result is dereferenced without a check, so price must be text that Decimal::Parse
  // accepts.
  p.localizedPrice = *Decimal::Parse(price);
  p.isoCurrencyCode = currency;
  p.receipt = R"({"Store":"GooglePlay","TransactionID":"GPA.1234","Payload":"{}"})";
  p.signature = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA";
  return p;
}

}  // namespace

TEST_F(AnalyticsTest, OnlineReachedPagesGoToFirebaseGameAnalyticsAndAppsFlyerInThatOrder) {
  BootToNextScene(true);
  ASSERT_TRUE(PluginManager::Instance->isInternetAvailable);
  for (const auto& c : kPageCases) {
    SCOPED_TRACE(c.label);
    Send(c);
    // The newest record of each service belongs to the page just sent, because the files are read
    // again after every Send.
    Json firebase = Last(FirebaseEvents());
    Json design = Last(DesignEvents());
    Json appsflyer = Last(AppsFlyerEvents());

    EXPECT_EQ(firebase["name"], c.eventName);
    EXPECT_EQ(design["event_id"], c.eventName);
    EXPECT_EQ(appsflyer["name"], c.eventName);
    if (c.levelNo) {
      // The type is checked separately because JSON numbers compare by value: 7.0 would equal 7
      // and hide a level written as a float.
      ASSERT_TRUE(firebase["parameters"]["level_no"].is_number_integer());
      EXPECT_EQ(firebase["parameters"]["level_no"].get<std::int64_t>(), *c.levelNo);
      EXPECT_EQ(firebase["parameters"].size(), 1u);
      ASSERT_TRUE(design["value"].is_number_float());
      // GameAnalytics takes the level as a float, so the expectation makes the same round trip:
      // INT_MAX, 2147483647, is recorded as 2147483648.
      EXPECT_EQ(design["value"].get<double>(), static_cast<double>(static_cast<float>(*c.levelNo)));
      // AppsFlyer gets the level as text under the event's own name, such as "LC_page" with "7".
      EXPECT_EQ(appsflyer["values"], (Json{{c.eventName, std::to_string(*c.levelNo)}}));
    } else {
      EXPECT_EQ(firebase["parameters"], Json::object());
      EXPECT_FALSE(design.contains("value"));
      // An event without a level still carries one pair, with a fixed word in place of the number.
      EXPECT_EQ(appsflyer["values"], (Json{{c.eventName, "Vantor"}}));
    }
    // Sequence numbers are shared by the three clients, so comparing them across files gives the
    // order of the calls.
    EXPECT_LT(firebase["seq"], design["seq"]);
    EXPECT_LT(design["seq"], appsflyer["seq"]);
  }
  // Looking at the newest records alone would miss an event sent twice; the totals rule that out.
  EXPECT_EQ(FirebaseEvents().size(), std::size(kPageCases));
  EXPECT_EQ(DesignEvents().size(), std::size(kPageCases));
  EXPECT_EQ(AppsFlyerEvents().size(), std::size(kPageCases));
}

TEST_F(AnalyticsTest, SpelledOutValuesOfTheTwoEdgeCases) {
  BootToNextScene(true);
  PluginManager::Instance->SetReachedPage(Page::Pause_page);
  // Compares the written text, which shows what the parsed comparison can blur: the same level is
  // 7 for Firebase, 7.0 for GameAnalytics and "7" for AppsFlyer.
  EXPECT_EQ(Last(AppsFlyerEvents())["values"].dump(), R"({"Pause_page":"Vantor"})");
  PluginManager::Instance->SetReachedPage(Page::LC_page, 7);
  EXPECT_EQ(Last(FirebaseEvents())["parameters"].dump(), R"({"level_no":7})");
  EXPECT_EQ(Last(DesignEvents())["value"].dump(), "7.0");
  EXPECT_EQ(Last(AppsFlyerEvents())["values"].dump(), R"({"LC_page":"7"})");
}

TEST_F(AnalyticsTest, OfflineTheHubDropsEveryPageEventButPurchasesStillGoOut) {
  BootToNextScene(false);
  ASSERT_FALSE(PluginManager::Instance->isInternetAvailable);
  for (const auto& c : kPageCases) Send(c);
  EXPECT_EQ(EventCount(), 0u);

  // The purchase is handed to the fan-out directly, so the hub's connection check does not apply
  // to it.
  AnalyticsHandler_Vantor::Instance->TrackPurchase(Product(PurchasedProduct::Type::Consumable, "0.99", "USD"));
  EXPECT_EQ(BusinessEvents().size(), 1u);
  EXPECT_EQ(AppsFlyerEvents().size(), 1u);
  EXPECT_TRUE(FirebaseEvents().empty());
}

TEST_F(AnalyticsTest, PagesReachedBeforeTheProbeAnswersAreDroppedNotKept) {
  // Boot returns while the internet probe is still open, unlike BootToNextScene in the other
  // tests, so these two pages meet a hub that counts as offline.
  Boot(true);
  PluginManager::Instance->SetReachedPage(Page::Game_Page);
  PluginManager::Instance->SetReachedPage("New_RatePop_Thankyou_Button_Clicked", 1);
  ASSERT_TRUE(PumpUntil([] { return PluginManager::Instance->isInternetAvailable; }));
  SettleFirebase();
  // Counted after the probe has answered, so pages that were merely held back until then would
  // show up here.
  EXPECT_EQ(EventCount(), 0u);

  PluginManager::Instance->SetReachedPage(Page::Game_Page);
  EXPECT_EQ(FirebaseEvents().size(), 1u);
}

TEST_F(AnalyticsTest, WithoutTheFanOutTheHubSendsNothing) {
  BootToNextScene(true);
  engine::Object::Destroy(AnalyticsHandler_Vantor::Instance->gameObject());
  // The destroyed object leaves only when a frame runs; the instance pointer is expected to be
  // null after that.
  engine::Engine::Frame(0.02f);
  ASSERT_EQ(AnalyticsHandler_Vantor::Instance, nullptr);
  for (const auto& c : kPageCases) Send(c);
  EXPECT_EQ(EventCount(), 0u);
}

// Only AnalyticsHandler_Vantor has to be alive for events to go out. The three service handlers
// are destroyed here, and the clients still receive the page and the purchase.
TEST_F(AnalyticsTest, TheServicesAreToldEvenWhenTheirHandlersAreGone) {
  BootToNextScene(true);
  engine::Object::Destroy(FirebaseAnalyticsHandler_Vantor::Instance->gameObject());
  engine::Object::Destroy(GameAnalytics_Handler_Vantor::Instance->gameObject());
  engine::Object::Destroy(AppsFlyerHandler::Instance->gameObject());
  engine::Engine::Frame(0.02f);
  ASSERT_EQ(FirebaseAnalyticsHandler_Vantor::Instance, nullptr);

  PluginManager::Instance->SetReachedPage(Page::LF_page, 3);
  AnalyticsHandler_Vantor::Instance->TrackPurchase(Product(PurchasedProduct::Type::Consumable, "1.50", "GBP"));
  EXPECT_EQ(FirebaseEvents().size(), 1u);
  EXPECT_EQ(DesignEvents().size(), 1u);
  EXPECT_EQ(BusinessEvents().size(), 1u);
  // One record for the page and one for the purchase; Firebase has only the page.
  EXPECT_EQ(AppsFlyerEvents().size(), 2u);
}

TEST_F(AnalyticsTest, HandlersStartTheirLibrariesAndLiveThroughSceneLoads) {
  BootToNextScene(true);
  auto ga = Where(Records(kGameAnalytics), "category", {"initialize"});
  ASSERT_EQ(ga.size(), 1u);
  auto af = Records(kAppsFlyer);
  ASSERT_GE(af.size(), 2u);
  // The init record has to come before the start record, so both are checked by position.
  EXPECT_EQ(af[0]["type"], "init");
  EXPECT_EQ(af[0]["app_id"], options_.packageId);
  EXPECT_EQ(af[1]["type"], "start");
  EXPECT_TRUE(platform::DesktopAppsFlyerClient::Shared().started());

  engine::SceneManager::LoadScene("GamePlay");
  // The new scene becomes active in the course of these frames, and the handlers of the old one
  // must survive the change.
  engine::Engine::RunFrames(3, 0.02f);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "GamePlay");
  EXPECT_NE(AnalyticsHandler_Vantor::Instance, nullptr);
  EXPECT_NE(FirebaseAnalyticsHandler_Vantor::Instance, nullptr);
  EXPECT_NE(GameAnalytics_Handler_Vantor::Instance, nullptr);
  EXPECT_NE(AppsFlyerHandler::Instance, nullptr);
  // Each library was started once, not again by the load.
  EXPECT_EQ(Where(Records(kGameAnalytics), "category", {"initialize"}).size(), 1u);
  EXPECT_EQ(Where(Records(kAppsFlyer), "type", {"init"}).size(), 1u);
}

// ---- purchases

TEST_F(AnalyticsTest, PurchasesGoToGameAnalyticsAsBusinessEventsAndToAppsFlyer) {
  struct Case {
    PurchasedProduct::Type type;
    const char* price;
    const char* currency;
    int amount;
    const char* typeName;
  };
  const Case cases[] = {
      {PurchasedProduct::Type::NonConsumable, "4.99", "EUR", 4, "NonConsumable"},
      {PurchasedProduct::Type::Consumable, "0.99", "USD", 0, "Consumable"},
      {PurchasedProduct::Type::Subscription, "149.00", "INR", 149, "Subscription"},
  };
  BootToNextScene(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    const PurchasedProduct product = Product(c.type, c.price, c.currency);
    AnalyticsHandler_Vantor::Instance->TrackPurchase(product);

    Json business = Last(BusinessEvents());
    EXPECT_EQ(business["store"], "google_play");
    EXPECT_EQ(business["currency"], c.currency);
    ASSERT_TRUE(business["amount"].is_number_integer());
    // GameAnalytics gets whole currency units with the fraction cut off, not rounded: 4.99 is sent
    // as 4 and 0.99 as 0. The exact price is found only in the AppsFlyer event.
    EXPECT_EQ(business["amount"].get<int>(), c.amount);
    EXPECT_EQ(business["item_type"], c.typeName);
    EXPECT_EQ(business["item_id"], product.id);
    EXPECT_EQ(business["cart_type"], "InApp");
    EXPECT_EQ(business["receipt"], product.receipt);
    EXPECT_EQ(business["signature_length"].get<std::size_t>(), product.signature.size());

    Json appsflyer = Last(AppsFlyerEvents());
    EXPECT_EQ(appsflyer["name"], "inapp_purchase");
    // Keys in the order given, prices as the store's decimal text.
    const Json expected = {{"product_id", product.id},
                           {"local_price", c.price},
                           {"curreny_code", c.currency},
                           {"purchase_type", c.typeName}};
    // Comparing the dumped text makes the order of the keys count as well as their values.
    EXPECT_EQ(appsflyer["values"].dump(), expected.dump());
    EXPECT_LT(business["seq"], appsflyer["seq"]);
  }
  EXPECT_TRUE(FirebaseEvents().empty());
}

// ---- pages reported by the hub's ad operations

TEST_F(AnalyticsTest, TheHubsLevelInterstitialsReportTheirPagesThroughTheFanOut) {
  struct Case {
    // A pointer to member lets one loop run three hub operations that differ only in the page they
    // report.
    void (PluginManager::*operation)();
    const char* page;
  };
  const Case cases[] = {
      {&PluginManager::ShowLevelCompletedInterstitialAd, "LC_page"},
      {&PluginManager::ShowLevelFailedInterstitialAd, "LF_page"},
      {&PluginManager::ShowPauseToHomeInterstitalAd, "Pause_To_Home"},
  };
  // The counter is static and keeps its value from one test to the next, so it is reset before the
  // hub starts.
  PluginManager::LevelFailCount = 0;
  BootToNextScene(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    (PluginManager::Instance->*c.operation)();
    EXPECT_EQ(Last(FirebaseEvents())["name"], c.page);
    EXPECT_EQ(Last(DesignEvents())["event_id"], c.page);
    EXPECT_EQ(Last(AppsFlyerEvents())["values"], (Json{{c.page, "Vantor"}}));
  }

  // Without the fan-out the ad operations report nothing (and still run).
  engine::Object::Destroy(AnalyticsHandler_Vantor::Instance->gameObject());
  engine::Engine::Frame(0.02f);
  const std::size_t before = EventCount();
  PluginManager::Instance->ShowLevelCompletedInterstitialAd();
  // Compares with the count taken before the call, because the loop above has already left events
  // in the files.
  EXPECT_EQ(EventCount(), before);
}

TEST_F(AnalyticsTest, OfflineTheHubsAdOperationsReportNothing) {
  PluginManager::LevelFailCount = 0;
  BootToNextScene(false);
  PluginManager::Instance->ShowLevelCompletedInterstitialAd();
  PluginManager::Instance->ShowLevelFailedInterstitialAd();
  PluginManager::Instance->ShowPauseToHomeInterstitalAd();
  EXPECT_EQ(EventCount(), 0u);
}
