// The order in which the hub tries the configured networks: rotation cursors, the walk of a
// list, and the fallback steps after failed loads.

#include <functional>
#include <string>
#include <vector>

#include "tests/ads/AdFixture.h"

namespace {

using Kind = ADSHOWINGTYPE;

// The interstitial and the rewarded side share the walk; each case runs on both.
struct Side {
  const char* name;
  std::function<void(BaseData&, Kind, int, std::vector<ADS>)> configure;
  std::function<void(PluginManager&)> request;
  std::function<void(PluginManager&)> fail;
  std::function<int(const PluginManager&)> index;
  // Refers to the hub's static cursor, so assigning through it sets where the next request rotates
  // from.
  int& cursor;
};

std::vector<Side> Sides() {
  return {
      {"interstitial",
       [](BaseData& b, Kind k, int c, std::vector<ADS> list) {
         b.InterstitialAdsShowingType = k;
         b.BackupRotationalInterstitialAdsCount = c;
         b.InterstitialAds = std::move(list);
       },
       [](PluginManager& h) { h.RequestInterstitial(); }, [](PluginManager& h) { h.InterstitialFallbackStep(); },
       [](const PluginManager& h) { return h.RequestInterstitialIndex; },
       PluginManager::RotationInterstitialAdsPreference},
      {"rewarded",
       [](BaseData& b, Kind k, int c, std::vector<ADS> list) {
         b.RewardedAdsShowingType = k;
         b.BackupRotationalRewardedAdsCount = c;
         b.RewardVideoAds = std::move(list);
       },
       [](PluginManager& h) { h.RequestRewardedVideoAd(); }, [](PluginManager& h) { h.RewardedFallbackStep(); },
       [](const PluginManager& h) { return h.RewardedVideoAdIndex; }, PluginManager::RotationRewardedAdsPreference},
  };
}

class MediationWalkTest : public AdTest {};

struct WalkCase {
  const char* name;
  Kind kind;
  // How many leading entries of the list rotate; the rest are back-ups, tried in list order after
  // them.
  int backupCount;
  int networks;
  int cursorBefore;            // the rotation cursor before the request
  std::vector<int> positions;  // the request, then one attempt per failure
};

// A rotating request moves the cursor on by one, wrapping among the rotating networks, and starts
// there. With c=3 of 5 and the cursor at 0 it starts at 1, goes on to 2, wraps to 0, and only then
// takes the back-ups 3 and 4. After the last back-up the walk starts over at 0, not where it first
// began. NORMAL starts at 0 whatever the cursor says, and a back-up count beyond the list makes
// the whole list rotate.
TEST_F(MediationWalkTest, PositionsTriedAfterConsecutiveFailures) {
  const std::vector<WalkCase> cases = {
      {"back-up c=2 of 4 from 0", Kind::BACKUP_ROTATIONAL, 2, 4, -1, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
      {"back-up c=3 of 5 from 1", Kind::BACKUP_ROTATIONAL, 3, 5, 0, {1, 2, 0, 3, 4, 0, 1, 2, 3, 4, 0}},
      {"back-up c=3 of 5 from 2", Kind::BACKUP_ROTATIONAL, 3, 5, 1, {2, 0, 1, 3, 4, 0, 1}},
      // The rotation position is kept among the rotating networks.
      {"back-up c=2 of 4, cursor past them", Kind::BACKUP_ROTATIONAL, 2, 4, 1, {0, 1, 2, 3, 0}},
      {"rotational from 2 of 3", Kind::ROTATIONAL, 0, 3, 1, {2, 0, 1, 2, 0}},
      {"rotational cursor at the end wraps", Kind::ROTATIONAL, 0, 3, 2, {0, 1, 2}},
      {"normal always starts at 0", Kind::NORMAL, 0, 3, 1, {0, 1, 2, 0, 1}},
      {"back-up count larger than the list", Kind::BACKUP_ROTATIONAL, 9, 3, -1, {0, 1, 2, 0, 1}},
  };
  for (const Side& side : Sides()) {
    for (const WalkCase& c : cases) {
      SCOPED_TRACE(std::string(side.name) + ": " + c.name);
      // Networks without an adapter keep the slot LOADING, so only the hub's walk runs.
      side.configure(Config(), c.kind, c.backupCount, std::vector<ADS>(c.networks, ADS::UNITY));
      hub_->LoadedAd = hub_->LoadedRewardedAd = ADS::NONE;
      hub_->RequestInterstitialIndex = hub_->RewardedVideoAdIndex = 0;
      side.cursor = c.cursorBefore;
      std::vector<int> tried;
      side.request(*hub_);
      tried.push_back(side.index(*hub_));
      for (std::size_t i = 1; i < c.positions.size(); ++i) {
        side.fail(*hub_);
        tried.push_back(side.index(*hub_));
        EXPECT_EQ(side.cursor, tried.back()) << "the cursor follows every fallback";
      }
      EXPECT_EQ(tried, c.positions);
    }
  }
}

TEST_F(MediationWalkTest, TheCursorMovesOnEveryRequestEvenWhenNothingIsRequested) {
  // The loader's forced settings: back-up rotational, two rotating networks, four AdMob entries.
  for (const Side& side : Sides()) {
    SCOPED_TRACE(side.name);
    side.cursor = -1;
    ADS& slot = std::string(side.name) == "interstitial" ? hub_->LoadedAd : hub_->LoadedRewardedAd;
    std::vector<int> requestedAt;
    for (int call = 0; call < 3; ++call) {
      // The slot is emptied each time, or the second request would find it LOADING and do nothing.
      // With two rotating networks the cursor runs -1, 0, 1, 0.
      slot = ADS::NONE;
      side.request(*hub_);
      EXPECT_EQ(slot, ADS::LOADING);
      requestedAt.push_back(side.index(*hub_));
    }
    EXPECT_EQ(requestedAt, (std::vector<int>{0, 1, 0}));
    // An ad is ready: the request does nothing but the cursor still moves.
    slot = ADS::ADMOB;
    side.request(*hub_);
    EXPECT_EQ(slot, ADS::ADMOB);
    // The position still belongs to the last request that was carried out, while the cursor has
    // gone from 0 to 1, so the two can differ.
    EXPECT_EQ(side.index(*hub_), 0);
    EXPECT_EQ(side.cursor, 1);
  }
}

struct ListCase {
  const char* name;
  // In the cases below, 0 is the house ads, 1 a network without an adapter and 2 AdMob.
  std::vector<int> list;  // raw values, some outside the list of networks
  int start;
  ADS slot;
  int index;
  int admobLoads;  // loads that reach the network in the next frame
};

// An entry outside the networks sends the walk back to the top, but only from a later position:
// {2, 99} from 1 falls back to 0 and loads AdMob, while {-7} at 0 ends with NONE, as restarting
// there would repeat for ever. A start outside the list also ends with NONE and is not moved to
// the top.
TEST_F(MediationWalkTest, InterstitialWalkOverAList) {
  const std::vector<ListCase> cases = {
      {"house ads at the top end the walk", {0, 2}, 0, ADS::NONE, 0, 0},
      {"AdMob after the house ads", {0, 2}, 1, ADS::LOADING, 1, 1},
      {"a value outside the networks restarts at the top", {2, 99}, 1, ADS::LOADING, 0, 1},
      {"a value outside the networks at the top", {-7}, 0, ADS::NONE, 0, 0},
      {"slot states in the list restart", {2, 8, 9, 10}, 2, ADS::LOADING, 0, 1},
      {"a network without an adapter waits", {1, 2}, 0, ADS::LOADING, 0, 0},
      {"an empty list", {}, 0, ADS::NONE, 0, 0},
      {"past the end", {2, 2}, 2, ADS::NONE, 0, 0},
      {"a negative position", {2, 2}, -1, ADS::NONE, 0, 0},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    Config().InterstitialAds.clear();
    for (int v : c.list) Config().InterstitialAds.push_back(static_cast<ADS>(v));
    hub_->LoadedAd = ADS::NONE;
    // No list here has a position 5, so a walk that failed to store its position would be noticed.
    hub_->RequestInterstitialIndex = 5;
    hub_->RequestInterstitial(c.start);
    EXPECT_EQ(hub_->LoadedAd, c.slot);
    if (c.slot == ADS::LOADING) {
      EXPECT_EQ(hub_->RequestInterstitialIndex, c.index);
    }
    // The load results are never delivered: each case sees only its own first attempt.
    int before = network_->LoadCount(admob_->InterstitialAdID);
    // The request alone does not reach the network; the interstitial load is counted in this
    // frame, so the count is read before and after it.
    engine::Engine::Frame(kDt);
    EXPECT_EQ(network_->LoadCount(admob_->InterstitialAdID) - before, c.admobLoads);
  }
}

// House ads end the walk when they are at position 0. Reached at position 1 after a failure, they
// send it back to 0 for another attempt.
TEST_F(MediationWalkTest, AFailureBeforeTheHouseAdsRestartsAtTheTop) {
  Config().InterstitialAds = {ADS::ADMOB, ADS::VANTOR};
  network_->SetFill(admob_->InterstitialAdID, false);
  hub_->RequestInterstitial(0);
  Settle(1);  // the adapter asks the network
  ASSERT_EQ(network_->LoadCount(admob_->InterstitialAdID), 1);
  Settle(2);  // the failure: position 1 is the house ads, so the walk starts again at AdMob
  EXPECT_EQ(hub_->LoadedAd, ADS::LOADING);
  EXPECT_EQ(hub_->RequestInterstitialIndex, 0);
  EXPECT_EQ(network_->LoadCount(admob_->InterstitialAdID), 2);
}

TEST_F(MediationWalkTest, ARequestWhileAnAdIsReadyOrPendingChangesNothing) {
  // A ready ad, a pending load and another network's ad all block a request. The position 3 is a
  // marker: it would become 0 if the request were carried out.
  for (ADS busy : {ADS::ADMOB, ADS::LOADING, ADS::UNITY}) {
    hub_->LoadedAd = busy;
    hub_->RequestInterstitialIndex = 3;
    hub_->RequestInterstitial(0);
    EXPECT_EQ(hub_->LoadedAd, busy);
    EXPECT_EQ(hub_->RequestInterstitialIndex, 3);
    hub_->LoadedRewardedAd = busy;
    hub_->RewardedVideoAdIndex = 3;
    hub_->RequestRewardedVideoAd(0);
    EXPECT_EQ(hub_->LoadedRewardedAd, busy);
    EXPECT_EQ(hub_->RewardedVideoAdIndex, 3);
  }
  Settle(3);
  EXPECT_EQ(network_->LoadCount(admob_->InterstitialAdID), 0);
  EXPECT_EQ(network_->LoadCount(admob_->rewardedVideoAdID), 0);
}

// Unlike the interstitial walk, a rewarded request neither restarts nor ends at an entry it cannot
// serve: the house ads and the value 1234 both leave the slot LOADING with nothing loaded.
// Positions outside the list still give NONE.
TEST_F(MediationWalkTest, RewardedRequestsOverAList) {
  struct Case {
    const char* name;
    std::vector<int> list;
    int start;
    ADS slot;
    int loads;
  };
  const std::vector<Case> cases = {
      {"AdMob", {2}, 0, ADS::LOADING, 1},
      {"no adapter: the slot stays LOADING", {0, 2}, 0, ADS::LOADING, 0},
      {"a value outside the networks: LOADING, no crash", {1234}, 0, ADS::LOADING, 0},
      {"past the end", {2}, 1, ADS::NONE, 0},
      {"a negative position", {2}, -3, ADS::NONE, 0},
      {"an empty list", {}, 0, ADS::NONE, 0},
  };
  network_->SetFill(admob_->rewardedVideoAdID, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config().RewardVideoAds.clear();
    for (int v : c.list) Config().RewardVideoAds.push_back(static_cast<ADS>(v));
    hub_->LoadedRewardedAd = ADS::NONE;
    int before = network_->LoadCount(admob_->rewardedVideoAdID);
    hub_->RequestRewardedVideoAd(c.start);
    EXPECT_EQ(hub_->LoadedRewardedAd, c.slot);
    // No frame runs in between: unlike an interstitial load, a rewarded one reaches the network
    // within the request call.
    EXPECT_EQ(network_->LoadCount(admob_->rewardedVideoAdID) - before, c.loads);
  }
}

TEST_F(MediationWalkTest, NoRewardedRequestWithoutAConnection) {
  hub_->isInternetAvailable = false;
  hub_->RequestRewardedVideoAd();
  // The slot has to stay NONE, because LOADING with no load under way would block later requests.
  EXPECT_EQ(hub_->LoadedRewardedAd, ADS::NONE);
  EXPECT_EQ(network_->LoadCount(admob_->rewardedVideoAdID), 0);
}

// With the forced list of four AdMob entries, the failures at 0 and 1 use up the two rotating
// ones, and the fill comes from the first back-up at 2.
TEST_F(MediationWalkTest, FailedLoadsThroughTheAdapterWalkOnOneAttemptPerFailure) {
  // Forced settings; the network fails twice, then fills.
  network_->QueueLoadResults(admob_->InterstitialAdID, {false, false, true});
  hub_->RequestInterstitial();
  std::vector<int> attempts;
  for (int i = 0; i < 12 && hub_->LoadedAd != ADS::ADMOB; ++i) {
    int before = network_->LoadCount(admob_->InterstitialAdID);
    Settle(1);
    // A position is noted only in a step where the load count rose, so steps spent waiting for a
    // result add no duplicates.
    if (network_->LoadCount(admob_->InterstitialAdID) > before) attempts.push_back(hub_->RequestInterstitialIndex);
  }
  EXPECT_EQ(attempts, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(hub_->LoadedAd, ADS::ADMOB);
  EXPECT_EQ(CountLogged("Admob Request Failed"), 2);

  network_->QueueLoadResults(admob_->rewardedVideoAdID, {false, true});
  hub_->RequestRewardedVideoAd();
  Settle(4);
  EXPECT_EQ(hub_->LoadedRewardedAd, ADS::ADMOB);
  EXPECT_EQ(hub_->RewardedVideoAdIndex, 1);
  EXPECT_EQ(network_->LoadCount(admob_->rewardedVideoAdID), 2);
  EXPECT_EQ(CountLogged("Admob Rewarded Video Request Failed"), 1);
}

}  // namespace
