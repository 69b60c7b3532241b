#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "app/runtime/Runner.h"
#include "app/scenes/SceneContent.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/ui/Texture.h"
#include "hub/InternetHandler.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "platform/native/DesktopNativePlugin.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FaultServer.h"
#include "tests/support/SteppedClock.h"

using namespace engine;
using testsupport::FaultServer;

namespace {

// An empty component that gives a coroutine an owner other than the hub, so the coroutine can
// outlive the hub's object.
class Host : public Component {};

class StartupTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    probe_ = std::make_unique<FaultServer>(FaultServer::Mode::Text, "<html>ok</html>", "text/html");
    time_ = std::make_unique<FaultServer>(FaultServer::Mode::Text, "31-12-2023#23:59:59", "text/plain");
    options_.dataDir = dataDir_.string();
    options_.assetRoot = DEADLANE_SOURCE_DIR;
    options_.probeUrl = probe_->url("/");
    options_.timeUrl = time_->url("/time.php");
    // A placeholder: the cases that boot call `Serve` first, which puts a real address here.
    options_.baseDataUrl = "http://127.0.0.1:1/never";
    // These cases are about the loader: an update dialog (the document's version differs from
    // the app's) is answered "no", so start-up goes on to the next scene.
    options_.dialogAnswer = DialogAnswer::No;
    // Counts loads of the next scene by name, so passing through the menu-ad page does not add to
    // it. Cases that reset the engine and check the count again zero it and connect anew.
    sceneLoads_ = SceneManager::sceneLoaded().Connect([this](Scene& s) {
      if (s.name() == options_.nextScene) ++nextSceneLoads_;
    });
  }

  // Replaces the configuration server and takes its address anew, since the address belongs to the
  // server instance. It must run before `Boot`, which is when the options are handed over.
  void Serve(FaultServer::Mode mode, std::string body = {}) {
    config_ = std::make_unique<FaultServer>(mode, std::move(body), "application/json");
    options_.baseDataUrl = config_->url("/config/deadlane.json");
  }

  // Loads the start-up scene; `tweak` adjusts the services before they wake.
  void Boot(std::function<void()> tweak = {}) {
    // The options go in before the scene loads, because the services of that scene start from
    // them.
    Runner::Configure(options_);
    DesktopNativePlugin::Config().autoAnswerSeconds = 0;  // answered in the next frame
    SceneManager::LoadSceneNow(0);
    // Runs after the load because the tweaks go through `ServerDataHandler::Instance`, which
    // exists once the scene has been created, and before the first frame is stepped.
    if (tweak) tweak();
  }

  // Steps frames of game time; network completions are real waits, bounded.
  bool PumpUntil(const std::function<bool()>& done, float dt = 0.05f, int maxFrames = 4000) {
    // The condition is tested before each frame, so one that already holds costs no game time.
    // With the defaults the limit is 4000 frames of 0.05 s, which is 200 s of game time.
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Engine::Frame(dt);
      // Without this wait the frames would race ahead of the loopback, and game-time limits would
      // expire before a healthy server had answered. At 0.02 per frame, ten seconds of game time
      // (200 frames) leave a request about 4 real seconds.
      if (WebRequest::InFlightCount() > 0) WebRequest::WaitForAnyCompletion(0.02);
    }
    // The last frame may have fulfilled the condition, so it is tested once more.
    return done();
  }

  bool InNextScene() const { return SceneManager::GetActiveScene().name() == options_.nextScene; }
  // Gives the live configuration, not a copy; usable once `Boot` has created the loader.
  BaseData& Data() const { return ServerDataHandler::Instance->BaseData; }

  // The values the loader imposes whichever source it read. `isInitilized` is part of the check,
  // so a pass also means that the loader ran to its end; the offline case expects the opposite.
  void ExpectForcedAdSettings() const {
    const BaseData& b = ServerDataHandler::Instance->BaseData;
    EXPECT_EQ(b.InterstitialAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
    EXPECT_EQ(b.RewardedAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
    EXPECT_EQ(b.BackupRotationalInterstitialAdsCount, 2);
    EXPECT_EQ(b.BackupRotationalRewardedAdsCount, 2);
    std::vector<ADS> admob4(4, ADS::ADMOB);
    EXPECT_EQ(b.InterstitialAds, admob4);
    EXPECT_EQ(b.RewardVideoAds, admob4);
    EXPECT_TRUE(b.isBannerAdAvailable && b.isMiniBannerAdAvailable && b.isAdaptiveBannerAdAvailable);
    EXPECT_TRUE(ServerDataHandler::Instance->isInitilized);
  }

  AppOptions options_;
  std::unique_ptr<FaultServer> probe_, time_, config_;
  Connection sceneLoads_;
  int nextSceneLoads_ = 0;
};

TEST_F(StartupTest, RemoteDocumentIsUsedWithTheForcedAdSettingsAndTheNextSceneLoadsOnce) {
  // The first two fields hold values that the forced settings must overwrite. The other three must
  // come through untouched, with 1 in `MenuAds` read as UNITY.
  Serve(
      FaultServer::Mode::Text,
      R"({"InterstitialAdsShowingType":0,"InterstitialAds":[3,1,2],"MenuAds":[1],"version":{"armv7":"9.9.9"},"AdsDelay":{"AdToAdDelay":7}})");
  Boot();
  ASSERT_TRUE(PumpUntil([&] { return InNextScene(); }));
  EXPECT_TRUE(PluginManager::Instance->isInternetAvailable);
  ExpectForcedAdSettings();
  EXPECT_EQ(Data().MenuAds, (std::vector<ADS>{ADS::UNITY}));
  EXPECT_EQ(Data().version.armv7, "9.9.9");
  // The ad clock starts at the ad-to-ad delay and grows with game time from there.
  EXPECT_GE(PluginManager::Instance->lastShown, 7.0f);
  // The margin leaves room for just under ten frames of 0.05 s since the clock was primed. It has
  // to be checked before the twenty frames below, which add a whole second.
  EXPECT_LT(PluginManager::Instance->lastShown, 7.5f);
  // Gives a second, late load of the next scene time to show up in the count.
  Engine::RunFrames(20, 0.05f);
  EXPECT_EQ(nextSceneLoads_, 1);
  // The hub and its services survived the load.
  EXPECT_NE(SceneManager::Find("PluginManager"), nullptr);
  EXPECT_NE(ServerDataHandler::Instance, nullptr);
}

TEST_F(StartupTest, EmptyRemoteDocumentGivesInitialValuesPlusForcedSettings) {
  Serve(FaultServer::Mode::Text, "{}");
  Boot();
  ASSERT_TRUE(PumpUntil([&] { return InNextScene(); }));
  ExpectForcedAdSettings();
  // An empty object is a valid document, not a failure: the asset document would have given a
  // delay of 30 and two menu ads.
  EXPECT_FLOAT_EQ(Data().AdsDelay.AdToAdDelay, 0.0f);
  EXPECT_FLOAT_EQ(Data().AdsDelay.LevelFailedDelay, 0.0f);
  EXPECT_TRUE(Data().MenuAds.empty());
  EXPECT_EQ(Data().version.armv7, "");
}

// Every way the remote document can fail ends with the asset document.
TEST_F(StartupTest, FailedRemoteDocumentsFallBackToTheAssetDocument) {
  struct Case {
    const char* name;
    std::optional<FaultServer::Mode> mode;
    std::string body;
  };
  // The truncated body has a complete `MenuAds` of three entries ahead of the cut. Finding the
  // asset document's list afterwards shows that nothing of a half-read document is kept.
  const std::vector<Case> cases = {
      {"refused", FaultServer::Mode::Refuse, ""},
      {"error page", FaultServer::Mode::ServerError, ""},
      {"garbage", FaultServer::Mode::Text, "\x01\x02 not json at all"},
      {"truncated", FaultServer::Mode::Truncated, R"({"MenuAds":[1,1,1],"AdsDelay":)"},
      {"never answers", FaultServer::Mode::Stall, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous round's scenes and services first, so that this round cannot pass on
    // values the last one loaded.
    Engine::Reset();
    nextSceneLoads_ = 0;
    sceneLoads_ = SceneManager::sceneLoaded().Connect([this](Scene& s) {
      if (s.name() == options_.nextScene) ++nextSceneLoads_;
    });
    Serve(*c.mode, c.body);
    // Half a second of real time keeps the server that never answers from holding up the test for
    // the loader's usual time-out.
    Boot([] { ServerDataHandler::Instance->requestTimeoutSeconds = 0.5; });
    ASSERT_TRUE(PumpUntil([&] { return InNextScene(); }));
    ExpectForcedAdSettings();
    // The shipped asset document promotes [ADMOB, VANTOR] on the menu and names version 1.0.3.
    EXPECT_EQ(Data().MenuAds, (std::vector<ADS>{ADS::ADMOB, ADS::VANTOR}));
    EXPECT_EQ(Data().version.armv7, "1.0.3");
    EXPECT_FLOAT_EQ(Data().AdsDelay.AdToAdDelay, 30.0f);
    EXPECT_EQ(nextSceneLoads_, 1);
  }
}

TEST_F(StartupTest, BothSourcesFailingKeepTheBuildTimeValuesAndStillLoadTheNextScene) {
  Serve(FaultServer::Mode::Refuse);
  // The remote server refuses and the asset name matches nothing, so both sources fail. The two
  // planted values must then survive, with the forced settings laid over them.
  Boot([] {
    ServerDataHandler::Instance->BaseDataFileName = "NoSuchDocument";
    ServerDataHandler::Instance->BaseData.version.armv7 = "build-time";
    ServerDataHandler::Instance->BaseData.MenuAds = {ADS::VANTOR};
  });
  ASSERT_TRUE(PumpUntil([&] { return InNextScene(); }));
  ExpectForcedAdSettings();
  EXPECT_EQ(Data().version.armv7, "build-time");
  EXPECT_EQ(Data().MenuAds, (std::vector<ADS>{ADS::VANTOR}));
  // The error has to name the document that could not be found.
  EXPECT_TRUE(Logged("NoSuchDocument", LogLevel::Error));
}

TEST_F(StartupTest, OfflineStartSkipsTheLoaderAndUsesDeviceTime) {
  probe_ = std::make_unique<FaultServer>(FaultServer::Mode::Refuse);
  options_.probeUrl = probe_->url("/");
  // A good document is on offer, so an empty `MenuAds` at the end shows that it was not applied,
  // rather than that it was missing.
  Serve(FaultServer::Mode::Text, R"({"MenuAds":[1]})");
  std::optional<long> callbackFrame, loadFrame;
  std::optional<float> shownAtLoad;
  // With the loader skipped, the ad clock can take its delay from the build-time value alone, so a
  // recognisable 4 is planted.
  Boot([] { ServerDataHandler::Instance->BaseData.AdsDelay.AdToAdDelay = 4.0f; });
  // Start-up's own scene load (the menu-ad page, which goes on to the next scene by itself).
  auto conn = SceneManager::sceneLoaded().Connect([&](Scene&) {
    // Keeps the first load and ignores the later one of the next scene. The connection is made
    // after `Boot`, so the start-up scene's own load is not seen either.
    if (loadFrame) return;
    loadFrame = Time::frameCount();
    shownAtLoad = PluginManager::Instance->lastShown;
  });
  ASSERT_TRUE(PumpUntil([&] {
    // The condition runs between frames, so this notes the number of the frame that has just set
    // the time. That number can then be compared with the one noted by the load at the frame's
    // end.
    if (!callbackFrame && PluginManager::Instance && PluginManager::Instance->currentDateTime != DateTime::MinValue())
      callbackFrame = Time::frameCount();
    return InNextScene();
  }));
  EXPECT_FALSE(PluginManager::Instance->isInternetAvailable);
  EXPECT_FALSE(ServerDataHandler::Instance->isInitilized);  // the loader never ran
  EXPECT_EQ(Data().MenuAds, std::vector<ADS>{});            // build-time values, not forced
  EXPECT_EQ(Data().InterstitialAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
  // Primed with the delay; the probe may answer within Start, so one frame may have been added.
  ASSERT_TRUE(shownAtLoad);
  // One frame of 0.05 s plus a little for rounding.
  EXPECT_NEAR(*shownAtLoad, 4.0f, 0.051f);
  // Device time in UTC, taken in the frame of the probe's answer; the scene loaded at that
  // frame's end.
  DateTime now = DateTime::UtcNow();
  // A minute of slack covers the real time the test itself takes, yet still tells device time from
  // the 2023 date the time server offers.
  EXPECT_LT(std::abs(now.SecondsSince(PluginManager::Instance->currentDateTime)), 60.0);
  ASSERT_TRUE(loadFrame);
  EXPECT_EQ(*loadFrame, *callbackFrame);
}

TEST_F(StartupTest, ProbeOnAStalledNetworkAnswersFalseAfterTenSecondsOfGameTime) {
  FaultServer stalled(FaultServer::Mode::Stall);
  auto& probe = SceneManager::CreateObject("probe").AddComponent<InternetHandler>();
  probe.probeURL = stalled.url("/");
  std::optional<bool> answer;
  int answers = 0;
  probe.StartCoroutine(probe.CheckInternetConnection([&](bool ok) {
    answer = ok;
    ++answers;
  }));
  // These frames do not wait for the network, so it is game time that runs out here, not real
  // time.
  Engine::RunFrames(99, 0.1f);  // 9.9 s of game time
  EXPECT_FALSE(answer);
  // Goes to 10.2 s instead of exactly 10, so that rounding in the summed frame times cannot decide
  // the result.
  Engine::RunFrames(3, 0.1f);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
  // `failed` marks the time-out: the refused probe in the next case also answers false, but leaves
  // the flag unset.
  EXPECT_TRUE(probe.failed);
  EXPECT_EQ(answers, 1);
  // The request was aborted, not left hanging.
  EXPECT_TRUE(PumpUntil([] { return WebRequest::InFlightCount() == 0; }, 0.1f, 200));
}

// The probe's body is not examined: a page of any size that arrives whole counts, whether its
// length is announced or not, and none of it is kept.
TEST_F(StartupTest, ProbeAnsweredWithALargePageIsReachable) {
  struct Case {
    const char* what;
    FaultServer::Mode mode;
    std::string body;
  };
  const Case cases[] = {
      {"1 MiB and one byte", FaultServer::Mode::Text, std::string((std::size_t{1} << 20) + 1, 'x')},
      {"100 MB of unannounced length", FaultServer::Mode::HugeBodyUnannounced, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultServer page(c.mode, c.body, "text/html");
    auto& probe = SceneManager::CreateObject("probe").AddComponent<InternetHandler>();
    probe.probeURL = page.url("/");
    std::optional<bool> answer;
    probe.StartCoroutine(probe.CheckInternetConnection([&](bool ok) { answer = ok; }));
    ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }, 0.001f, 20000));
    EXPECT_TRUE(*answer);
    EXPECT_FALSE(probe.failed);
    Engine::Reset();
  }
}

TEST_F(StartupTest, ProbeWithTheNetworkOffAnswersWithoutWaitingForTheTimeOut) {
  FaultServer refused(FaultServer::Mode::Refuse);
  auto& probe = SceneManager::CreateObject("probe").AddComponent<InternetHandler>();
  probe.probeURL = refused.url("/");
  std::optional<bool> answer;
  probe.StartCoroutine(probe.CheckInternetConnection([&](bool ok) { answer = ok; }));
  // Short frames keep the game clock low while the refusal arrives. The limit of 2000 frames is 20
  // s, beyond the probe's ten, so the check on the time below is what tells a prompt answer from a
  // time-out.
  ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }, 0.01f, 2000));
  EXPECT_FALSE(*answer);
  EXPECT_LT(Time::time(), 5.0f);
  EXPECT_FALSE(probe.failed);
}

TEST_F(StartupTest, ServerTimeIsTakenFromTheAnswerAndDeviceTimeOtherwise) {
  Serve(FaultServer::Mode::Text, "{}");
  Boot();
  ASSERT_TRUE(PumpUntil([&] { return PluginManager::Instance->currentDateTime != DateTime::MinValue(); }));
  EXPECT_EQ(PluginManager::Instance->currentDateTime, *DateTime::FromParts(2023, 12, 31, 23, 59, 59));

  // The hub must go, or its time from the first round would satisfy the next wait at once. The
  // configuration server stays up and serves the second round too.
  Engine::Reset();
  // The same moment with slashes and a space does not match the agreed form, so the answer is
  // dropped although the request succeeded.
  time_ = std::make_unique<FaultServer>(FaultServer::Mode::Text, "31/12/2023 23:59:59", "text/plain");
  options_.timeUrl = time_->url("/time.php");
  Boot();
  ASSERT_TRUE(PumpUntil([&] { return PluginManager::Instance->currentDateTime != DateTime::MinValue(); }));
  EXPECT_LT(std::abs(DateTime::UtcNow().SecondsSince(PluginManager::Instance->currentDateTime)), 60.0);
}

TEST_F(StartupTest, CurrentDateTimeCountsRealSecondsSinceTheAppStartedWhateverTheFrameClockDid) {
  // This clock is stepped by hand through `seconds`, independently of the frames that are run.
  auto clock = testsupport::SteppedClock::Install(*DateTime::FromParts(2024, 6, 1, 8, 0, 0));
  auto& hub = SceneManager::CreateObject("hub").AddComponent<PluginManager>();
  const DateTime answer = *DateTime::FromParts(2023, 12, 31, 23, 59, 59);
  // A minute of frames in 5 real seconds (an unpaced run), then half a second of frames in an
  // hour (slow frames): only the device's real seconds count.
  Engine::RunFor(60.0f, 0.5f);
  clock->seconds += 5.0;
  hub.currentDateTime = answer;  // arrived 5 s after start
  Engine::RunFor(0.5f, 0.5f);
  clock->seconds += 3600.0;
  // The count runs from the app's start, not from the answer's arrival: 5 + 3600 = 3605 seconds.
  // Counting from the arrival would give 3600, and counting frames 60.5.
  EXPECT_EQ(hub.CurrentDateTime(), answer.AddSeconds(3605));
}

// Parsing needs no engine, so this is a plain test without the fixture.
TEST(ServerTime, OnlyRealDatesInTheAgreedFormAreRead) {
  struct Case {
    const char* text;
    std::optional<DateTime> expected;
  };
  // The day comes first: "05-11-2024" is 5 November. One-digit fields and a trailing newline are
  // accepted, while a three-digit day, a two-digit year, a sign or extra text is not. The calendar
  // is checked as well, so 29 February passes in 2024 and fails in 2023.
  const std::vector<Case> cases = {
      {"05-11-2024#17:03:09", DateTime::FromParts(2024, 11, 5, 17, 3, 9)},
      {"31-12-2023#23:59:59", DateTime::FromParts(2023, 12, 31, 23, 59, 59)},
      {"5-1-2024#7:3:9", DateTime::FromParts(2024, 1, 5, 7, 3, 9)},
      {"29-02-2024#00:00:00\n", DateTime::FromParts(2024, 2, 29, 0, 0, 0)},
      {"29-02-2023#00:00:00", std::nullopt},
      {"31-04-2024#10:00:00", std::nullopt},
      {"05-13-2024#10:00:00", std::nullopt},
      {"05-11-2024#24:00:00", std::nullopt},
      {"05-11-2024#23:60:00", std::nullopt},
      {"005-11-2024#10:00:00", std::nullopt},
      {"05-11-24#10:00:00", std::nullopt},
      {"+5-11-2024#10:00:00", std::nullopt},
      {"05-11-2024 10:00:00", std::nullopt},
      {"05-11-2024#10:00", std::nullopt},
      {"05-11-2024#10:00:00#1", std::nullopt},
      {"<html>500</html>", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PluginManager::ParseServerTime(c.text), c.expected) << c.text;
  }
}

TEST_F(StartupTest, DelayToastWaitsGameTimeAndIsDroppedWhenTheHubIsGone) {
  auto& hubObject = SceneManager::CreateObject("PluginManager");
  auto& hub = hubObject.AddComponent<PluginManager>();
  // The toast's coroutine runs on this separate object. On the hub's own object it would end with
  // the hub, and the second half would not test whether the routine notices that the hub is gone.
  auto& runner = SceneManager::CreateObject("runner").AddComponent<Host>();
  runner.StartCoroutine(hub.ShowDelayToast(2.5f, "Network Not Available"));
  // 24 frames make 2.4 s, just short of the delay; the single frame after them reaches 2.5 s.
  Engine::RunFrames(24, 0.1f);
  EXPECT_FALSE(Logged("toast: Network Not Available"));
  Engine::Frame(0.1f);
  EXPECT_TRUE(Logged("toast: Network Not Available"));

  runner.StartCoroutine(hub.ShowDelayToast(1.0f, "Please Wait Ad Loading"));
  Object::Destroy(hubObject);
  // Two seconds, twice the delay, so the routine has had its chance to show the toast.
  Engine::RunFrames(20, 0.1f);
  EXPECT_EQ(PluginManager::Instance, nullptr);
  EXPECT_FALSE(Logged("Please Wait Ad Loading"));
}

}  // namespace

namespace {

// The version check against the app's own version, character by character; the update dialog
// holds start-up until it is answered "no" or the app comes back to the foreground.
TEST_F(StartupTest, OnlyTheExactAppVersionSkipsTheUpdateDialog) {
  struct Case {
    const char* configured;
    bool dialog;
  };
  // "1.0.30" would pass a comparison by prefix and "1.0.3 " one that trims spaces. An empty
  // version counts as different too, so a document without one opens the dialog.
  const std::vector<Case> cases = {{"1.0.3", false}, {"1.0.30", true}, {"1.0.3 ", true}, {"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("configured \"") + c.configured + "\"");
    Engine::Reset();
    // Overrides the fixture's "no", which would close the dialog in the next frame, before it
    // could be examined.
    options_.dialogAnswer = DialogAnswer::None;  // the dialog stays open
    options_.appVersion = "1.0.3";
    Serve(FaultServer::Mode::Text, std::string(R"({"version":{"armv7":")") + c.configured + R"("}})");
    Boot();
    // Stops at either outcome, so that a wrong one fails in the checks below instead of running
    // out the frame limit.
    ASSERT_TRUE(PumpUntil([&] {
      auto* plugin = DesktopNativePlugin::Active();
      return InNextScene() || (plugin && plugin->dialog());
    }));
    auto* plugin = DesktopNativePlugin::Active();
    ASSERT_NE(plugin, nullptr);
    if (!c.dialog) {
      EXPECT_FALSE(plugin->dialog());
      EXPECT_FALSE(plugin->loadingShown()) << "the start-up's spinner went with its scene";
      continue;
    }
    ASSERT_TRUE(plugin->dialog());
    // One more frame lets the spinner's removal take effect after the dialog has appeared.
    Engine::Frame(0.05f);
    EXPECT_FALSE(plugin->loadingShown()) << "the start-up's spinner gave way to the dialog";
    EXPECT_EQ(plugin->dialog()->message, "Please Update The Game To Latest Version");
    EXPECT_EQ(plugin->dialog()->positive, "Update");
    EXPECT_EQ(plugin->dialog()->negative, "Cancel");
    EXPECT_FALSE(plugin->dialog()->input);
    // A full second of game time without an answer must not let start-up slip past the dialog.
    Engine::RunFrames(20, 0.05f);
    EXPECT_FALSE(InNextScene());
  }
}

TEST_F(StartupTest, UpdateDialogNoOrComingBackToTheAppContinuesStartUp) {
  options_.dialogAnswer = DialogAnswer::None;
  options_.appVersion = "1.0.3";
  for (bool resume : {false, true}) {
    SCOPED_TRACE(resume ? "app resumed" : "answered no");
    Engine::Reset();
    nextSceneLoads_ = 0;
    sceneLoads_ = SceneManager::sceneLoaded().Connect([this](Scene& s) {
      if (s.name() == options_.nextScene) ++nextSceneLoads_;
    });
    Serve(FaultServer::Mode::Text, R"({"version":{"armv7":"1.0.4"}})");
    Boot();
    // The start-up needs a frame to run before its spinner can be expected.
    Engine::Frame(0.05f);
    ASSERT_NE(DesktopNativePlugin::Active(), nullptr);
    EXPECT_TRUE(DesktopNativePlugin::Active()->loadingShown()) << "the start-up shows its spinner";
    ASSERT_TRUE(PumpUntil([&] { return DesktopNativePlugin::Active() && DesktopNativePlugin::Active()->dialog(); }));
    if (resume) {
      Application::SetPaused(true);  // the player left for the store
      // Leaving the app is not enough to go on: a frame is run while paused to show that start-up
      // still holds, and the return is what releases it.
      Engine::Frame(0.05f);
      EXPECT_FALSE(InNextScene());
      Application::SetPaused(false);
    } else {
      ASSERT_TRUE(DesktopNativePlugin::Active()->AnswerDialog("no"));
    }
    // Through the menu-ad page, which has nothing to show here.
    EXPECT_TRUE(PumpUntil([&] { return InNextScene(); }, 0.05f, 100));
    EXPECT_EQ(nextSceneLoads_, 1);
    // A late answer of the dialog that is still on screen changes nothing.
    DesktopNativePlugin::Active()->AnswerDialog("no");
    // Gives a second load the late answer might cause time to happen before the count is read
    // again.
    Engine::RunFrames(3, 0.05f);
    EXPECT_EQ(nextSceneLoads_, 1);
  }
}

// The exit page's picture: downloaded once the configuration is loaded, from the link the
// served document names; a failure leaves the page without one and is logged.
TEST_F(StartupTest, TheExitPagesPictureIsDownloadedFromTheServedLink) {
  std::ifstream in(std::string(DEADLANE_SOURCE_DIR) + "/assets/publisher/creatives/minigames/ghostkart_I.png",
                   std::ios::binary);
  // The extra parentheses around the first iterator are needed: without them the line could be
  // read as the declaration of a function.
  const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing file reads as an empty string, which would otherwise turn the good case into a
  // failing download.
  ASSERT_FALSE(png.empty());
  struct Case {
    const char* name;
    std::optional<FaultServer::Mode> mode;  // none: the document names no picture
    std::string body;
    bool pictureShown;
  };
  const std::vector<Case> cases = {
      {"a picture", FaultServer::Mode::Text, png, true},
      {"no link", std::nullopt, "", false},
      {"an error page", FaultServer::Mode::ServerError, "", false},
      {"not a picture", FaultServer::Mode::Text, "<html>not a picture</html>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop so that each case has its own server, which stays up until the case
    // has ended.
    std::unique_ptr<FaultServer> pictures;
    std::string link;
    if (c.mode) {
      pictures = std::make_unique<FaultServer>(*c.mode, c.body, "image/png");
      link = pictures->url("/creatives/exit_game.png");
    }
    Serve(FaultServer::Mode::Text, R"({"version":{"armv7":"1.0.3"},"ExitGame":{"gameLink":")" + link +
                                       R"(","gamePackage":"com.deadlane.ghostkart"}})");
    // A warning left by an earlier case would otherwise satisfy the wait and the log checks of
    // this one.
    logs_.clear();
    Boot();
    ASSERT_TRUE(PumpUntil([&] { return InNextScene(); }));
    // The result is ignored on purpose. With no link neither event comes, so all 4000 frames run
    // and the absence of both is checked after a long wait. The other cases stop as soon as the
    // picture or the warning arrives.
    PumpUntil([&] { return PluginManager::Instance->gameExitTexture || Logged("exit page picture"); });
    const auto& texture = PluginManager::Instance->gameExitTexture;
    EXPECT_EQ(texture != nullptr, c.pictureShown);
    if (texture) {
      // The size of the picture read above, which shows that the bytes were decoded and not merely
      // received.
      EXPECT_EQ(texture->width, 96);
      EXPECT_EQ(texture->height, 96);
    }
    if (c.mode && !c.pictureShown) {
      EXPECT_TRUE(Logged("exit page picture", LogLevel::Warning));
    }
    // Having no link is a normal configuration, so it must pass without a word in the log.
    if (!c.mode) {
      EXPECT_FALSE(Logged("exit page picture"));
    }
    // Resets at the end of the round, so the engine has let go of its scene before this case's
    // picture server is destroyed.
    Engine::Reset();
  }
}

// A link the configuration names is fetched from the web only: a local picture it points at is
// never shown, and a local file never read (/etc/passwd is not even looked at as a picture).
TEST_F(StartupTest, TheExitPagesPictureIsNeverReadFromALocalFile) {
  const std::string folder = std::string(DEADLANE_SOURCE_DIR) + "/assets/publisher/creatives/minigames";
  const std::string picture = folder + "/ghostkart_I.png";
  ASSERT_TRUE(std::filesystem::exists(picture));
  // A document read from the disk names a relative link: it resolves to a file beside it.
  const std::filesystem::path local = dataDir_ / "local-config";
  std::filesystem::create_directories(local);
  std::filesystem::copy_file(picture, local / "exit_game.png");
  std::ofstream(local / "deadlane.json")
      << R"({"version":{"armv7":"1.0.3"},"ExitGame":{"gameLink":"exit_game.png","gamePackage":"p"}})";
  struct Case {
    std::string link;
    bool served;  // the document comes from the loopback server, not from the disk
  };
  const Case cases[] = {
      {"file://" + picture, true},
      {"FILE://" + picture, true},
      {"jar:file://" + folder + "!/ghostkart_I.png", true},
      {"JAR:FILE://" + folder + "!/ghostkart_I.png", true},
      {"file:///etc/passwd", true},
      {"ftp://127.0.0.1/exit_game.png", true},
      {"exit_game.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    if (c.served) {
      Serve(FaultServer::Mode::Text, R"({"version":{"armv7":"1.0.3"},"ExitGame":{"gameLink":")" + c.link +
                                         R"(","gamePackage":"com.deadlane.ghostkart"}})");
    } else {
      options_.baseDataUrl = "file://" + (local / "deadlane.json").string();
    }
    logs_.clear();
    Boot();
    ASSERT_TRUE(PumpUntil([&] { return InNextScene(); }));
    PumpUntil([&] { return PluginManager::Instance->gameExitTexture || Logged("exit page picture"); });
    EXPECT_EQ(PluginManager::Instance->gameExitTexture, nullptr);
    EXPECT_TRUE(Logged("web request refused: the address", LogLevel::Warning));
    EXPECT_TRUE(Logged("exit page picture not downloaded", LogLevel::Warning));
    EXPECT_TRUE(Logged("Address scheme not allowed"));
    EXPECT_FALSE(Logged("is not a picture"));
    Engine::Reset();
  }
}

TEST(ConfigLinks, ALinkIsResolvedAgainstTheDocumentsAddress) {
  const std::string doc = "http://127.0.0.1:8765/config/deadlane.json?v=2";
  // A leading slash replaces the whole path after the host. A bare name replaces what follows the
  // last slash, so `deadlane.json?v=2` goes, query included. Dots are joined as they stand, not
  // folded. A full address is kept, and an empty link stays empty, so it does not turn into the
  // address of the folder.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/creatives/exit_game.jpg", "http://127.0.0.1:8765/creatives/exit_game.jpg"},
      {"exit_game.jpg", "http://127.0.0.1:8765/config/exit_game.jpg"},
      {"../creatives/x.jpg", "http://127.0.0.1:8765/config/../creatives/x.jpg"},
      {"https://cdn.example/x.jpg", "https://cdn.example/x.jpg"},
      {"", ""},
  };
  for (const auto& [link, resolved] : cases) EXPECT_EQ(PluginManager::ResolveConfigLink(doc, link), resolved) << link;
  // An address without a path gets the missing slash; plain joining would run the file name into
  // the port.
  EXPECT_EQ(PluginManager::ResolveConfigLink("http://host:1", "a.jpg"), "http://host:1/a.jpg");
  // When the document's address cannot be read as one, the link comes back unchanged.
  EXPECT_EQ(PluginManager::ResolveConfigLink("not an address", "/a.jpg"), "/a.jpg");
}

}  // namespace
