// The app-open ad: loaded once when the adapter starts, shown at the first return to the
// foreground within four hours of the load.

#include <string>
#include <vector>

#include "tests/ads/AdFixture.h"

namespace {

using Shown = adsdk::DesktopAdNetwork::FullScreenAd::Kind;
using adsdk::AppState;

// Takes the app-open ad through load, show, close and failure by moving the network's app state
// and, for expiry, the fixture's clock that the manager reads. Return plays a whole trip to the
// background and back, then settles so that the state changes reach the manager. The fixture's
// first frame already asks for one ad, so load counts include that request.
class AppOpenAdTest : public AdTest {
 protected:
  void Return() {
    network_->SetAppState(AppState::Background);
    network_->SetAppState(AppState::Foreground);
    Settle(2);
  }
};

TEST_F(AppOpenAdTest, ShownOnlyWithinFourHoursOfTheLoad) {
  struct Case {
    const char* name;
    double secondsAfterLoad;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"at once", 0, true},
      {"a second short of four hours", 4 * 3600 - 1, true},
      {"four hours", 4 * 3600, false},
      {"a day later", 24 * 3600, false},
  };
  const engine::DateTime start = now_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    now_ = start;
    // An ad left showing by the case before would hide whether this case shows its own.
    if (network_->ShownAd()) network_->CloseShownAd();
    Settle(2);
    appOpen_->LoadAd();
    Settle(2);
    ASSERT_TRUE(appOpen_->ad);
    EXPECT_EQ(appOpen_->loadTime, start);
    // Four hours are 14400 seconds: at 14399 the ad still shows, at 14400 it no longer does, so
    // the limit itself is already too late.
    now_ = start.AddSeconds(c.secondsAfterLoad);
    EXPECT_EQ(appOpen_->IsAdAvailable(), c.shown);
    Return();
    EXPECT_EQ(Showing(Shown::AppOpen), c.shown);
  }
}

TEST_F(AppOpenAdTest, LoadedOnceAtStartAndShownAtTheFirstReturnOnly) {
  Settle(2);  // the load asked for when the adapter started
  EXPECT_EQ(network_->LoadCount(admob_->AppOpenAdId), 1);
  EXPECT_EQ(appOpen_->appOpenAdId, admob_->AppOpenAdId);
  Return();
  ASSERT_TRUE(Showing(Shown::AppOpen));
  EXPECT_TRUE(appOpen_->isShowingAd);
  EXPECT_TRUE(Logged("App State is Background"));
  EXPECT_TRUE(Logged("App State is Foreground"));
  EXPECT_TRUE(Logged("Displayed app open ad"));
  EXPECT_TRUE(Logged("Recorded ad impression"));
  EXPECT_TRUE(Logged("Received paid event. (currency: USD, value: 1250"));
  Return();  // while it is showing
  network_->CloseShownAd();
  Settle(2);
  EXPECT_TRUE(Logged("Closed app open ad"));
  EXPECT_FALSE(appOpen_->isShowingAd);
  EXPECT_FALSE(appOpen_->ad);
  // Closing cleared the ad and nothing loads another, so this return has nothing to show.
  Return();
  EXPECT_FALSE(network_->ShownAd());
  EXPECT_EQ(network_->LoadCount(admob_->AppOpenAdId), 1) << "not loaded again";
}

TEST_F(AppOpenAdTest, FailuresAreOnlyLogged) {
  network_->SetPresentFailure(admob_->AppOpenAdId, "internal error");
  Settle(2);
  Return();
  EXPECT_TRUE(Logged("Failed to present the ad (reason: internal error)"));
  EXPECT_FALSE(appOpen_->ad);
  EXPECT_FALSE(network_->ShownAd());

  network_->SetFill(admob_->AppOpenAdId, false, "No fill");
  appOpen_->LoadAd();
  Settle(3);
  EXPECT_TRUE(Logged("Failed to load the ad. (reason: No fill)"));
  // One load from the fixture's start and one from the call above; the three settled frames would
  // have let a retry show up as a third.
  EXPECT_EQ(network_->LoadCount(admob_->AppOpenAdId), 2) << "no retry";
  Return();
  EXPECT_FALSE(network_->ShownAd());
}

}  // namespace
