// What the player is told after buying no-ads or VIP, and when a link cannot be opened: a short
// toast in the game's language, and nothing extra for purchases that announce themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "app/scenes/PlayerNotices.h"
#include "app/scenes/StoreContent.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "l10n/LanguageHandler.h"
#include "tests/store/StoreFixture.h"

namespace {

class PlayerNoticesTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    WriteStore(nlohmann::json::array());
    Boot();
    Hub().isInternetAvailable = true;
    auto& notices = engine::SceneManager::CreateObject("PlayerNotices").AddComponent<PlayerNotices>();
    notices.store = store_;
    notices.noAdsProducts = StoreContent::DiscountProducts().front().products;
    Frame();
  }
  bool Toasted(const std::string& text) const {
    const auto toasts = Toasts();
    return std::find(toasts.begin(), toasts.end(), text) != toasts.end();
  }
  // Frames over `seconds` of the engine clock.
  void RunFor(double seconds) {
    const double until = engine::Time::realtimeSinceStartup() + seconds;
    while (engine::Time::realtimeSinceStartup() < until) Frame();
  }
};

TEST_F(PlayerNoticesTest, NoAdsAndVipPurchasesAreToldInTheGamesLanguage) {
  struct Case {
    int language;  // English, French, German, Spanish
    const char* product;
    std::optional<std::string> notice;
  };
  const Case cases[] = {
      {0, kNoAds, "Ads removed. Thank you!"},  {1, "deadlane.noads.sale", "Publicités supprimées. Merci !"},
      {2, kWeekly, "VIP aktiviert. Danke!"},   {3, "deadlane.vip.monthly", "VIP activado. ¡Gracias!"},
      {1, "deadlane.coins.500", std::nullopt},  // its own entitlement toast says what came
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    LanguageHandler::SetCurrentLanguageIndex(c.language);
    ClearLogs();
    Client().PurchaseProduct(c.product);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_FALSE(Store().pending());
    // The purchase's own toasts first, each shown whole; the notice last.
    const auto given = Toasts();
    RunFor(4);
    if (c.notice) {
      EXPECT_EQ(Toasts().back(), *c.notice) << testing::PrintToString(Toasts());
      // After a toast of the purchase's own (VIP's benefits), the notice waits for it to go.
      if (!given.empty() && given.front() != *c.notice) {
        EXPECT_EQ(std::count(given.begin(), given.end(), *c.notice), 0) << "covers " << given.front();
      }
    } else {
      for (const char* mine : {"Ads removed", "VIP", "Publicités", "Werbung", "Anuncios"}) {
        for (const auto& t : Toasts()) EXPECT_EQ(t.find(mine), std::string::npos) << t;
      }
    }
  }
  // A purchase the player turns down tells nothing.
  ClearLogs();
  Store().ScriptNextAnswer(purchasing::DesktopStore::Answer::Cancel);
  Client().PurchaseProduct("deadlane.vip.yearly");
  RunFor(4);
  EXPECT_FALSE(Toasted("VIP activé. Merci !")) << testing::PrintToString(Toasts());
}

// The opener's failures come from the thread that waited for it; the player hears of them
// once, on the main thread, however many failed together.
TEST_F(PlayerNoticesTest, ALinkThatCannotOpenIsToldOnce) {
  struct Case {
    int language;
    const char* notice;
  };
  for (const Case c : {Case{0, "The link could not be opened"}, Case{1, "Impossible d'ouvrir le lien"},
                       Case{2, "Der Link konnte nicht geöffnet werden"}, Case{3, "No se pudo abrir el enlace"}}) {
    SCOPED_TRACE(c.notice);
    LanguageHandler::SetCurrentLanguageIndex(c.language);
    ClearLogs();
    std::thread waiter([] {
      PlayerNotices::LinkNotOpened("https://example.com/game");
      PlayerNotices::LinkNotOpened("market://details?id=com.example.game");
    });
    waiter.join();
    EXPECT_TRUE(Toasts().empty()) << "told on the main thread, in a frame";
    Frame();
    EXPECT_EQ(Toasts(), std::vector<std::string>{c.notice});
    RunFor(4);
    EXPECT_EQ(Toasts().size(), 1u);
  }
  // One failing while the last notice still shows is told after it, not over it.
  ClearLogs();
  PlayerNotices::LinkNotOpened("https://example.com/one");
  Frame();
  RunFor(1);
  PlayerNotices::LinkNotOpened("https://example.com/two");
  Frame();
  EXPECT_EQ(Toasts().size(), 1u);
  RunFor(4);
  EXPECT_EQ(Toasts().size(), 2u);
}

}  // namespace
