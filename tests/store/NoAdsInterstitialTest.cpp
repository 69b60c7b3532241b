// A player the store reports as owning no-ads sees no level interstitial: the restore grants
// it, and the hub's ad path holds the loaded ad back.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/scenes/StoreContent.h"
#include "engine/Object.h"
#include "platform/store/DesktopStore.h"
#include "store/BridgeManager_Vantor.h"
#include "store/InappPurchaseHandler.h"
#include "tests/ads/AdFixture.h"

namespace {

using Shown = adsdk::DesktopAdNetwork::FullScreenAd::Kind;

// Adds a store to the ad fixture: ownership enters through the store file, the client's restore
// writes it to the game data, and the test then reads the effect on the ad network.
class NoAdsInterstitialTest : public AdTest {
 protected:
  // The store client and the bridge join the hub; the store answers in the next frame.
  void StartStore(bool ownsNoAds) {
    // Built as an array from the start, since an unfilled json value would be written as null and
    // not as an empty list.
    nlohmann::json owned = nlohmann::json::array();
    if (ownsNoAds) owned.push_back({{"product", "deadlane.noads"}, {"purchased", "2026-01-02T03:04:05Z"}});
    const std::string path = (dataDir_ / "store.json").string();
    nlohmann::json products = nlohmann::json::object();
    for (const auto& [id, e] : StoreContent::DefaultCatalogue())
      products[id] = {{"price", e.price}, {"period", e.period}};
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // store is given its path.
    std::ofstream(path) << nlohmann::json{{"products", products}, {"owned", owned}}.dump();
    purchasing::DesktopStore::Settings settings;
    settings.path = path;
    store_ = std::make_shared<purchasing::DesktopStore>(settings);
    auto& client = engine::SceneManager::CreateObject("InappPurchaseHandler").AddComponent<InappPurchaseHandler>();
    client.InAppProducts = StoreContent::InAppProducts();
    client.DiscountProducts = StoreContent::DiscountProducts();
    client.store = store_;
    engine::SceneManager::CreateObject("BridgeManager_Vantor").AddComponent<BridgeManager_Vantor>();
    client.Initialize();
    engine::Engine::Frame(kDt);
    // A failed ASSERT here returns from StartStore alone; the calling test runs on.
    ASSERT_TRUE(client.IsInitialized());
  }
  std::shared_ptr<purchasing::DesktopStore> store_;
};

TEST_F(NoAdsInterstitialTest, TheLevelInterstitialShowsOnlyForPlayersWithoutNoAds) {
  Config().AdsDelay.LevelCompletedDelay = 0.5f;
  for (bool owner : {false, true}) {
    SCOPED_TRACE(owner ? "owns no-ads" : "owns nothing");
    SetNoAds(false);
    LoadInterstitial();
    StartStore(owner);
    EXPECT_EQ(gameData_->GameData->NoadsPurchased, owner);
    hub_->ShowLevelCompletedInterstitialAd();
    // Four frames of 0.25 s make 1.0 s, past the 0.5 s delay, so in the owner's pass a missing ad
    // is withheld and not merely late.
    engine::Engine::RunFrames(4, 0.25f);
    EXPECT_EQ(Showing(Shown::Interstitial), !owner);
    network_->CloseShownAd();
    Settle(2);
    // Find goes by name, so both objects are destroyed before the next pass creates new ones under
    // the same names.
    engine::Object::Destroy(*engine::SceneManager::Find("InappPurchaseHandler"));
    engine::Object::Destroy(*engine::SceneManager::Find("BridgeManager_Vantor"));
    engine::Engine::Frame(kDt);
  }
}

}  // namespace
