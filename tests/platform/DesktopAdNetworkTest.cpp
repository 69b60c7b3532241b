// The desktop ad network behaves like a real SDK where the mediation depends on it: loads
// fill at a configured rate, a unit that keeps failing is throttled for a while, and it counts
// what it was asked for and what it showed.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/DesktopAdNetwork.h"

using adsdk::AdError;
using adsdk::DesktopAdNetwork;

namespace {

// Filled by the handlers that Watched subscribes, which hold it by reference, so it must outlive
// the loads.
struct Outcome {
  int loaded = 0;
  std::vector<std::string> errors;
};

// Loads the unit once and delivers the answer.
void LoadOnce(DesktopAdNetwork& network, adsdk::InterstitialAd& ad, Outcome&) {
  // LoadAd only asks; in Manual delivery the handlers run inside DeliverAll, so the outcome is up
  // to date when this returns.
  ad.LoadAd({});
  network.DeliverAll();
}

std::shared_ptr<adsdk::InterstitialAd> Watched(DesktopAdNetwork& network, const std::string& unit, Outcome& out) {
  auto ad = network.CreateInterstitial(unit);
  ad->OnAdLoaded.Subscribe([&out] { ++out.loaded; });
  ad->OnAdFailedToLoad.Subscribe([&out](AdError e) { out.errors.push_back(e.message); });
  return ad;
}

TEST(DesktopAdNetworkTest, FillRateDecidesUnscriptedUnitsOnlyAndRepeatsWithItsSeed) {
  auto run = [](double rate, unsigned seed) {
    // Each run has a network of its own, so the random sequence starts from the seed again.
    DesktopAdNetwork network(DesktopAdNetwork::Delivery::Manual);
    network.SetFillRate(rate, seed);
    Outcome out;
    auto ad = Watched(network, "unit", out);
    for (int i = 0; i < 200; ++i) LoadOnce(network, *ad, out);
    return out.loaded;
  };
  EXPECT_EQ(run(0.0, 1), 0);
  EXPECT_EQ(run(1.0, 1), 200);
  const int half = run(0.5, 7);
  // 200 loads at one half give about 100 with a standard deviation near 7, so 70 to 130 leaves
  // more than four deviations on both sides.
  EXPECT_GT(half, 70);
  EXPECT_LT(half, 130);
  EXPECT_EQ(run(0.5, 7), half) << "the same seed gives the same run";

  DesktopAdNetwork network(DesktopAdNetwork::Delivery::Manual);
  network.SetFillRate(0.0);
  network.SetFill("scripted", true);
  Outcome out;
  auto ad = Watched(network, "scripted", out);
  LoadOnce(network, *ad, out);
  EXPECT_EQ(out.loaded, 1) << "a unit's own script wins over the rate";
}

TEST(DesktopAdNetworkTest, AUnitFailingThreeTimesInARowIsRefusedAtOnceUntilItsPauseIsOver) {
  DesktopAdNetwork network(DesktopAdNetwork::Delivery::Manual);
  double now = 100;
  // The pause is measured on `now`, so the test moves time without waiting: failures at 100 s, a
  // refusal at 104.9, a load at 105.1.
  network.SetClock([&now] { return now; });
  network.SetThrottle(3, 5.0);
  network.QueueLoadResults("unit", {false, false, false});
  Outcome out;
  auto ad = Watched(network, "unit", out);
  Outcome other;
  auto healthy = Watched(network, "healthy", other);
  for (int i = 0; i < 3; ++i) LoadOnce(network, *ad, out);
  ASSERT_EQ(out.errors.size(), 3u);
  EXPECT_EQ(out.errors[2], "No fill");

  now += 4.9;
  // The refusal does not restart the pause, or the load at 105.1 would be refused as well.
  LoadOnce(network, *ad, out);
  ASSERT_EQ(out.errors.size(), 4u);
  EXPECT_EQ(out.errors[3].rfind("Too many recently failed requests", 0), 0u) << out.errors[3];
  LoadOnce(network, *healthy, other);
  EXPECT_EQ(other.loaded, 1) << "other units are not held back";

  now += 0.2;  // the pause is over: the unit's standing answer (fill) applies again
  LoadOnce(network, *ad, out);
  EXPECT_EQ(out.loaded, 1);
  EXPECT_EQ(out.errors.size(), 4u);

  const auto stats = network.stats();
  // Three scripted failures, the refusal, the healthy load and the last load make six; the refusal
  // counts both as a request and as a failure.
  EXPECT_EQ(stats.requests, 6);
  EXPECT_EQ(stats.failures, 4);
}

TEST(DesktopAdNetworkTest, WithoutAThrottleFailuresAreAnsweredAsTheyCome) {
  DesktopAdNetwork network(DesktopAdNetwork::Delivery::Manual);
  network.SetFill("unit", false, "Network error");
  Outcome out;
  auto ad = Watched(network, "unit", out);
  // Ten in a row is well past the three that trip the throttle above; without SetThrottle the
  // unit's own message comes back each time.
  for (int i = 0; i < 10; ++i) LoadOnce(network, *ad, out);
  EXPECT_EQ(out.errors, std::vector<std::string>(10, "Network error"));
}

}  // namespace

TEST(DesktopAdNetworkTest, NextLatencyDueIsTheEarliestLoadStillWaitingOutItsLatency) {
  using Clock = std::chrono::steady_clock;
  DesktopAdNetwork network;
  EXPECT_FALSE(network.NextLatencyDue().has_value()) << "nothing waits";
  Outcome out;
  auto slow = Watched(network, "slow", out);
  auto quick = Watched(network, "quick", out);
  // This reading and `after` bracket both LoadAd calls, so the due time must lie between the two
  // plus 300 s, and nothing has to wait that long.
  const auto before = Clock::now();
  // The latency is fixed when LoadAd is called: `slow` keeps 600 s although the setting drops to
  // 300 before `quick` asks.
  network.SetLoadLatency(600);
  slow->LoadAd({});
  network.SetLoadLatency(300);
  quick->LoadAd({});
  const auto after = Clock::now();
  const auto due = network.NextLatencyDue();
  ASSERT_TRUE(due.has_value());
  // The quicker load, though asked for second, falls due first.
  EXPECT_GE(*due, before + std::chrono::seconds(300));
  EXPECT_LE(*due, after + std::chrono::seconds(300));
  EXPECT_TRUE(network.LatencyPending());
}
