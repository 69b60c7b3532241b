// Interstitials after a level: the configured game-time delays, every second failure with
// alternating ads, and the players who never see one.

#include <functional>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "tests/ads/AdFixture.h"

namespace {

using Page = AdHooks::Page;
using Shown = adsdk::DesktopAdNetwork::FullScreenAd::Kind;

class LevelInterstitialTest : public AdTest {};

struct EntryCase {
  const char* name;
  std::function<void(PluginManager&)> call;
  Page page;
  bool failedDelay;  // waits LevelFailedDelay rather than LevelCompletedDelay
};

std::vector<EntryCase> Entries() {
  return {
      {"level completed", [](PluginManager& h) { h.ShowLevelCompletedInterstitialAd(); }, Page::LC_page, false},
      {"pause to home", [](PluginManager& h) { h.ShowPauseToHomeInterstitalAd(); }, Page::Pause_To_Home, false},
      {"level failed", [](PluginManager& h) { h.ShowLevelFailedInterstitialAd(); }, Page::LF_page, true},
  };
}

// Each entry is checked one frame short of its delay, during a pause, and after the frame that
// completes it. The delays differ, so using the other setting would show.
TEST_F(LevelInterstitialTest, TheLoadedInterstitialIsShownAfterTheConfiguredGameTime) {
  Config().AdsDelay.LevelCompletedDelay = 1.5f;
  Config().AdsDelay.LevelFailedDelay = 0.75f;
  for (const EntryCase& e : Entries()) {
    SCOPED_TRACE(e.name);
    LoadInterstitial();
    pages_.clear();
    e.call(*hub_);
    // The page is reported inside the call itself, before any frame runs, while the ad has to
    // wait.
    EXPECT_EQ(pages_, std::vector<Page>{e.page});
    const float delay = e.failedDelay ? 0.75f : 1.5f;
    // Both delays are exact multiples of the 0.25 s step: 1.5 gives 6 frames and 0.75 gives 3, so
    // the cast loses nothing. Running one frame fewer leaves 0.25 s outstanding.
    const int frames = static_cast<int>(delay / 0.25f);
    engine::Engine::RunFrames(frames - 1, 0.25f);
    EXPECT_FALSE(network_->ShownAd());
    // Game time stands still while the game is paused; real time does not count.
    engine::Time::SetTimeScale(0);
    engine::Engine::RunFrames(20, 0.25f);
    EXPECT_FALSE(network_->ShownAd());
    engine::Time::SetTimeScale(1);
    // This frame supplies the missing quarter second; the 20 paused frames before it added nothing
    // to the delay.
    engine::Engine::Frame(0.25f);
    EXPECT_TRUE(Showing(Shown::Interstitial));
    EXPECT_EQ(hub_->LoadedAd, ADS::NONE);
    network_->CloseShownAd();
    Settle(2);
  }
}

TEST_F(LevelInterstitialTest, NoInterstitialForNoAdsOwnersOfflineOrWithoutTheRecord) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"no-ads owner", [this] { SetNoAds(true); }},
      {"no record holder", [this] { SetNoAds(std::nullopt); }},
      {"offline", [this] { hub_->isInternetAvailable = false; }},
  };
  for (auto& [name, arrange] : cases) {
    SCOPED_TRACE(name);
    // The previous case's block is lifted before loading, and the new one is set only once the ad
    // is ready, so a missing ad cannot be why nothing shows.
    SetNoAds(false);
    hub_->isInternetAvailable = true;
    hub_->LoadedAd = ADS::NONE;
    LoadInterstitial();
    arrange();
    for (const EntryCase& e : Entries()) e.call(*hub_);
    hub_->ShowInterstialAd();
    engine::Engine::RunFrames(10, 0.25f);
    EXPECT_FALSE(network_->ShownAd());
    EXPECT_EQ(hub_->LoadedAd, ADS::ADMOB) << "the ready ad stays for later";
  }
}

TEST_F(LevelInterstitialTest, WithAlternatingAdsEveryOtherFailureGetsAnInterstitial) {
  struct Case {
    const char* name;
    // False clears ServerDataHandler::Instance, which turns alternation off whatever isalterAds
    // says.
    bool configHolder;
    bool isalterAds;
    std::vector<bool> served;  // per failure, in order
  };
  const std::vector<Case> cases = {
      {"alternating", true, true, {true, false, true, false, true}},
      {"not alternating", true, false, {true, true, true, true, true}},
      {"no configuration holder", false, true, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count is static and outlives a case. Whether it is even or odd decides if a failure is
    // served, so each case starts from 0.
    PluginManager::LevelFailCount = 0;
    Config().isalterAds = c.isalterAds;
    ServerDataHandler* saved = ServerDataHandler::Instance;
    if (!c.configHolder) ServerDataHandler::Instance = nullptr;
    std::vector<bool> served;
    for (std::size_t i = 0; i < c.served.size(); ++i) {
      pages_.clear();
      logs_.clear();
      hub_->ShowLevelFailedInterstitialAd();
      served.push_back(pages_ == std::vector<Page>{Page::LF_page});
      EXPECT_EQ(Logged("Level Failed Ad Called", engine::LogLevel::Error),
                c.isalterAds && c.configHolder && served.back());
    }
    ServerDataHandler::Instance = saved;
    EXPECT_EQ(served, c.served);
    // Skipped failures are counted too; otherwise the alternation would stick at the first skipped
    // one.
    EXPECT_EQ(PluginManager::LevelFailCount, static_cast<int>(c.served.size()));
  }
}

TEST_F(LevelInterstitialTest, OnlyTheServedFailuresShowTheAd) {
  Config().isalterAds = true;
  Config().AdsDelay.LevelFailedDelay = 0.5f;
  std::vector<bool> shown;
  for (int failure = 0; failure < 4; ++failure) {
    // A skipped failure leaves its ad ready. Clearing the slot lets the next load request go out,
    // since a busy slot ignores requests.
    hub_->LoadedAd = ADS::NONE;
    LoadInterstitial();
    hub_->ShowLevelFailedInterstitialAd();
    // Four frames make 1 s, twice the 0.5 s delay, so an ad not shown by then was skipped, not
    // late.
    engine::Engine::RunFrames(4, 0.25f);
    shown.push_back(Showing(Shown::Interstitial));
    if (network_->ShownAd()) network_->CloseShownAd();
    Settle(2);
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
