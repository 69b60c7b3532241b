// The outcome of a rewarded video reaches the screen's callback exactly once when a video was
// shown, and never when none could be.

#include <string>
#include <vector>

#include "engine/Time.h"
#include "l10n/LanguageHandler.h"
#include "l10n/TextReader.h"
#include "tests/ads/AdFixture.h"

namespace {

using Shown = adsdk::DesktopAdNetwork::FullScreenAd::Kind;

class RewardedVideoTest : public AdTest {
 protected:
  RewardVideoCallback Recorder(std::vector<bool>& into) {
    return [&into](bool isRewarded) { into.push_back(isRewarded); };
  }
};

struct OutcomeCase {
  const char* name;
  bool earn;
  bool close;
  std::vector<bool> calls;
  bool nextRequested;  // a new rewarded request is on its way afterwards
};

TEST_F(RewardedVideoTest, AShownVideoReportsItsOutcomeExactlyOnce) {
  const std::vector<OutcomeCase> cases = {
      {"reward earned, then closed", true, true, {true}, true},
      {"closed before the reward", false, true, {false}, true},
      {"reward earned, still open", true, false, {true}, true},
      {"still open", false, false, {}, false},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (network_->ShownAd()) network_->CloseShownAd();
    Settle(3);
    hub_->LoadedRewardedAd = ADS::NONE;
    LoadRewarded();
    std::vector<bool> calls;
    int loadsBefore = network_->LoadCount(admob_->rewardedVideoAdID);
    int middleBefore = middleClosed_;
    hub_->ShowRewardVideoWithCallback(Recorder(calls));
    ASSERT_TRUE(Showing(Shown::Rewarded));
    EXPECT_EQ(hub_->LoadedRewardedAd, ADS::NONE);
    // Both events are raised before the main thread sees either.
    if (c.earn) network_->EarnReward();
    if (c.close) network_->CloseShownAd();
    Settle(4);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(network_->LoadCount(admob_->rewardedVideoAdID) > loadsBefore, c.nextRequested);
    EXPECT_EQ(middleClosed_ - middleBefore, (c.close && !c.earn) ? 1 : 0);
    if (c.earn && !c.close) {
      network_->CloseShownAd();  // the close that follows the reward is not reported
      Settle(3);
      EXPECT_EQ(calls, c.calls);
    }
    hub_->RewardSuccessEvent = nullptr;
  }
}

TEST_F(RewardedVideoTest, WithNoVideoReadyTheCallbackWaitsUntilAVideoIsShownOrItIsReplaced) {
  std::vector<bool> first, second;
  network_->SetFill(admob_->rewardedVideoAdID, false);
  hub_->RequestRewardedVideoAd();  // pending at the network
  hub_->ShowRewardVideoWithCallback(Recorder(first));
  EXPECT_TRUE(Logged("toast: Please Wait Ad Loading"));
  EXPECT_EQ(noRewardedFound_, 1);
  EXPECT_FALSE(network_->ShownAd());
  Settle(3);
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(hub_->RewardSuccessEvent) << "still pending";

  // The video arrives later and is shown without a new callback: the pending one gets it.
  network_->SetFill(admob_->rewardedVideoAdID, true);
  hub_->LoadedRewardedAd = ADS::NONE;
  LoadRewarded();
  hub_->ShowRewardedVideoAd();
  network_->CloseShownAd();
  Settle(3);
  EXPECT_EQ(first, (std::vector<bool>{false}));

  // A callback replaced while waiting is dropped without a call.
  std::vector<bool> dropped;
  hub_->ShowRewardVideoWithCallback(Recorder(dropped));  // nothing ready
  LoadRewarded();
  hub_->ShowRewardVideoWithCallback(Recorder(second));
  network_->EarnReward();
  network_->CloseShownAd();
  Settle(3);
  EXPECT_TRUE(dropped.empty());
  EXPECT_EQ(second, (std::vector<bool>{true}));
}

TEST_F(RewardedVideoTest, OfflineTheCallbackIsNotCalledAndNoVideoIsShown) {
  LoadRewarded();
  hub_->isInternetAvailable = false;
  std::vector<bool> calls;
  hub_->ShowRewardVideoWithCallback(Recorder(calls));
  EXPECT_TRUE(Logged("toast: Network Not Available"));
  EXPECT_FALSE(network_->ShownAd());
  Settle(3);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(hub_->LoadedRewardedAd, ADS::ADMOB);
}

TEST_F(RewardedVideoTest, ACallbackThatHandsOverTheNextOneKeepsIt) {
  LoadRewarded();
  std::vector<bool> outer, inner;
  hub_->ShowRewardVideoWithCallback([&](bool isRewarded) {
    outer.push_back(isRewarded);
    hub_->ShowRewardVideoWithCallback([&](bool r) { inner.push_back(r); });  // nothing ready yet
  });
  network_->EarnReward();
  Settle(4);  // the outcome, then the next request and its load
  EXPECT_EQ(outer, (std::vector<bool>{true}));
  ASSERT_TRUE(hub_->RewardSuccessEvent) << "the callback handed over during the call must stay pending";
  network_->CloseShownAd();
  Settle(3);
  ASSERT_EQ(hub_->LoadedRewardedAd, ADS::ADMOB);
  hub_->ShowRewardedVideoAd();
  network_->CloseShownAd();
  Settle(3);
  EXPECT_EQ(inner, (std::vector<bool>{false}));
  EXPECT_EQ(outer.size(), 1u);
}

TEST_F(RewardedVideoTest, ARequestWhileTheGameIsPausedResumesGameTime) {
  engine::Time::SetTimeScale(0);
  hub_->RequestRewardedVideoAd();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace

namespace {

// The two toasts of a rewarded video that cannot be shown read in the player's language.
TEST_F(RewardedVideoTest, TheToastsOfAVideoThatCannotBeShownAreInThePlayersLanguage) {
  auto& l10n = engine::SceneManager::CreateObject("Localization");
  l10n.AddComponent<Localization::TextReader>("MultiLanguageData");
  l10n.AddComponent<LanguageHandler>();
  engine::Engine::Frame(kDt);
  LanguageHandler::Instance()->SetLanguageIndex(1);  // French
  struct Case {
    bool internet;
    const char* toast;
  };
  const Case cases[] = {
      {false, "toast: R\u00e9seau non disponible"},
      {true, "toast: Veuillez patienter, chargement de la publicit\u00e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast);
    hub_->isInternetAvailable = c.internet;
    hub_->LoadedRewardedAd = ADS::NONE;
    logs_.clear();
    hub_->ShowRewardedVideoAd();
    EXPECT_TRUE(Logged(c.toast));
  }
}

}  // namespace
