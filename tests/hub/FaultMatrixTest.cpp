// Every network fault against each request of the start-up and the install counter: start-up
// always reaches the next scene within a bounded game time, the request ends and is released,
// a large body is refused early instead of being held, and the fallback is the usual one.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/HouseAdFiles.h"
#include "analytics/TrackInstallsHandler.h"
#include "app/runtime/Runner.h"
#include "engine/DateTime.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "platform/native/DesktopNativePlugin.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FaultServer.h"

using namespace engine;
using testsupport::FaultServer;
using Mode = FaultServer::Mode;

namespace {

// Real seconds a request of these tests may take before it counts as failed; short, so that
// the stalled and trickling servers cost little.
constexpr double kRequestTimeout = 0.5;
// A body that reached the client whole would be the full 100 MB; a reader that stops at its
// cap lets through its cap plus what the loopback's socket buffers hold.
constexpr std::uint64_t kEarlyStopBytes = FaultServer::kHugeBodyBytes / 4;

struct Fault {
  const char* name;
  Mode mode;
  std::string body;         // "" keeps the mode's own body
  std::string contentType;  // "" keeps the mode's own type
};

// The faults, with `wellFormed` as the body the wrong-content-type server labels as a picture.
std::vector<Fault> Faults(const std::string& wellFormed) {
  return {
      {"refused", Mode::Refuse, "", ""},
      {"accepts and never answers", Mode::Stall, "", ""},
      {"one byte per second", Mode::Trickle, std::string(100, '7'), ""},
      {"reset mid-body", Mode::ResetMidBody, "", ""},
      {"500 with an HTML page", Mode::ServerError, "", ""},
      {"100 MB body", Mode::HugeBody, "", ""},
      {"100 MB body of no stated length", Mode::HugeBodyUnannounced, "", ""},
      {"truncated document", Mode::Truncated, "", ""},
      {"wrong content type", Mode::WrongContentType, wellFormed, "image/jpeg"},
  };
}

bool IsHuge(Mode mode) { return mode == Mode::HugeBody || mode == Mode::HugeBodyUnannounced; }

class FaultMatrixTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    options_.dataDir = dataDir_.string();
    options_.assetRoot = DEADLANE_SOURCE_DIR;
    options_.dialogAnswer = DialogAnswer::No;  // an update dialog is answered at once
    // The house-ad creatives come from a server of their own that refuses, so the faults here
    // meet only the requests each case is about.
    options_.creativesUrl = creatives_.url("/creatives/");
  }

  // A fresh engine and start-up scene for one case; the servers named by options_.
  void Boot() {
    Engine::Reset();
    nextSceneLoads_ = 0;
    sceneLoads_ = SceneManager::sceneLoaded().Connect([this](Scene& s) {
      if (s.name() == options_.nextScene) ++nextSceneLoads_;
    });
    Runner::Configure(options_);
    DesktopNativePlugin::Config().autoAnswerSeconds = 0;
    SceneManager::LoadSceneNow(0);
    ServerDataHandler::Instance->requestTimeoutSeconds = kRequestTimeout;
    PluginManager::Instance->timeRequestTimeoutSeconds = kRequestTimeout;
  }

  // Steps game time; network completions are real waits, bounded.
  static bool PumpUntil(const std::function<bool()>& done, int maxFrames = 4000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Engine::Frame(0.05f);
      if (WebRequest::InFlightCount() > 0) WebRequest::WaitForAnyCompletion(0.02);
    }
    return done();
  }

  bool InNextScene() const { return SceneManager::GetActiveScene().name() == options_.nextScene; }
  static bool HasServerTime() {
    return PluginManager::Instance && PluginManager::Instance->currentDateTime != DateTime::MinValue();
  }
  static bool IsDeviceTime(const DateTime& t) { return std::abs(DateTime::Now().SecondsSince(t)) < 60.0; }

  // Runs start-up to the next scene and the server time; checks what every fault shares.
  void RunStartUp(float gameSecondsBound) {
    Boot();
    ASSERT_TRUE(PumpUntil([&] { return InNextScene() && HasServerTime(); }));
    EXPECT_LT(Time::time(), gameSecondsBound);
    Engine::RunFrames(5, 0.05f);
    EXPECT_EQ(nextSceneLoads_, 1);
    // Every request ended and was released; none is left running in the background.
    EXPECT_TRUE(PumpUntil([] { return WebRequest::InFlightCount() == 0; }, 100));
  }

  // The body was refused early: after the server is stopped its count is final.
  static void ExpectStoppedEarly(FaultServer& server, Mode mode) {
    server.Stop();
    if (IsHuge(mode)) {
      EXPECT_LT(server.bytesSent(), kEarlyStopBytes);
    }
  }

  FaultServer creatives_{Mode::Refuse, "", ""};
  AppOptions options_;
  Connection sceneLoads_;
  int nextSceneLoads_ = 0;
};

TEST_F(FaultMatrixTest, ConfigurationServerFaultsFallBackToTheAssetDocument) {
  FaultServer probe(Mode::Text, "<html>ok</html>", "text/html");
  FaultServer time(Mode::Text, "31-12-2023#23:59:59", "text/plain");
  options_.probeUrl = probe.url("/");
  options_.timeUrl = time.url("/time.php");
  for (const Fault& f : Faults(R"({"MenuAds":[1],"version":{"armv7":"7.7.7"}})")) {
    SCOPED_TRACE(f.name);
    FaultServer config(f.mode, f.body, f.contentType.empty() ? "application/json" : f.contentType);
    options_.baseDataUrl = config.url("/config/deadlane.json");
    // The shipped asset document puts the AdMob menu ad on the way: its load, its seconds on
    // screen and the menu-ad page's wait come on top of the start-up itself.
    RunStartUp(f.mode == Mode::WrongContentType ? 10.0f : 16.0f);
    const BaseData& data = ServerDataHandler::Instance->BaseData;
    EXPECT_TRUE(ServerDataHandler::Instance->isInitilized);
    EXPECT_TRUE(PluginManager::Instance->isInternetAvailable);
    if (f.mode == Mode::WrongContentType) {
      // The label is not looked at: a well-formed document is a document.
      EXPECT_EQ(data.MenuAds, std::vector<ADS>{ADS::UNITY});
      EXPECT_EQ(data.version.armv7, "7.7.7");
    } else {
      // The shipped asset document.
      EXPECT_EQ(data.MenuAds, (std::vector<ADS>{ADS::ADMOB, ADS::VANTOR}));
      EXPECT_EQ(data.version.armv7, "1.0.3");
    }
    // The forced ad settings, whatever the source.
    EXPECT_EQ(data.InterstitialAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
    EXPECT_EQ(data.InterstitialAds, std::vector<ADS>(4, ADS::ADMOB));
    EXPECT_EQ(PluginManager::Instance->currentDateTime, *DateTime::FromParts(2023, 12, 31, 23, 59, 59));
    ExpectStoppedEarly(config, f.mode);
  }
}

TEST_F(FaultMatrixTest, ServerTimeFaultsGiveDeviceTime) {
  FaultServer probe(Mode::Text, "<html>ok</html>", "text/html");
  FaultServer config(Mode::Text, R"({"MenuAds":[1]})", "application/json");
  options_.probeUrl = probe.url("/");
  options_.baseDataUrl = config.url("/config/deadlane.json");
  for (const Fault& f : Faults("05-11-2024#17:03:09")) {
    SCOPED_TRACE(f.name);
    FaultServer time(f.mode, f.body, f.contentType);
    options_.timeUrl = time.url("/time.php");
    RunStartUp(10.0f);
    const DateTime got = PluginManager::Instance->currentDateTime;
    if (f.mode == Mode::WrongContentType) {
      EXPECT_EQ(got, *DateTime::FromParts(2024, 11, 5, 17, 3, 9));
    } else {
      EXPECT_TRUE(IsDeviceTime(got)) << got.ToString();
    }
    // Nothing waits for the time: the document was loaded all the same.
    EXPECT_EQ(ServerDataHandler::Instance->BaseData.MenuAds, std::vector<ADS>{ADS::UNITY});
    ExpectStoppedEarly(time, f.mode);
  }
}

// A failed probe is an offline start: no configuration, device time, the next scene at once
// (a stalled probe after its ten seconds of game time). The body is never looked at, so any
// answer that completes counts as online, whatever its label or length: a 100 MB page is read
// to its end and dropped as it arrives.
TEST_F(FaultMatrixTest, ProbeFaultsStartOffline) {
  FaultServer config(Mode::Text, R"({"MenuAds":[1]})", "application/json");
  FaultServer time(Mode::Text, "31-12-2023#23:59:59", "text/plain");
  options_.baseDataUrl = config.url("/config/deadlane.json");
  options_.timeUrl = time.url("/time.php");
  for (const Fault& f : Faults("<html>ok</html>")) {
    SCOPED_TRACE(f.name);
    FaultServer probe(f.mode, f.body, f.contentType);
    options_.probeUrl = probe.url("/");
    RunStartUp(11.0f);
    const bool online = f.mode == Mode::WrongContentType || IsHuge(f.mode);
    EXPECT_EQ(PluginManager::Instance->isInternetAvailable, online);
    EXPECT_EQ(ServerDataHandler::Instance->isInitilized, online);
    if (online) {
      EXPECT_EQ(ServerDataHandler::Instance->BaseData.MenuAds, std::vector<ADS>{ADS::UNITY});
    } else {
      EXPECT_TRUE(ServerDataHandler::Instance->BaseData.MenuAds.empty());
      EXPECT_TRUE(IsDeviceTime(PluginManager::Instance->currentDateTime));
    }
    probe.Stop();
    if (IsHuge(f.mode)) {
      EXPECT_GE(probe.bytesSent(), FaultServer::kHugeBodyBytes) << "read to its end";
    }
  }
}

// The creatives (menu ad, GIF ad, the mini games' banners) come from a failing server: start-up
// still reaches the next scene past the menu-ad page, which goes on without its picture; no
// creative file, stamp or temporary is left; a large body is cut off at the creatives' cap.
TEST_F(FaultMatrixTest, CreativeServerFaultsLeaveNoCreativeAndStartUpGoesOn) {
  namespace fs = std::filesystem;
  FaultServer probe(Mode::Text, "<html>ok</html>", "text/html");
  FaultServer config(Mode::Text, R"({"MenuAds":[0]})", "application/json");
  FaultServer time(Mode::Text, "31-12-2023#23:59:59", "text/plain");
  options_.probeUrl = probe.url("/");
  options_.baseDataUrl = config.url("/config/deadlane.json");
  options_.timeUrl = time.url("/time.php");
  const double savedTimeout = HouseAdFiles::downloadTimeoutSeconds;
  HouseAdFiles::downloadTimeoutSeconds = kRequestTimeout;
  // An HTML page labelled as the picture it stands for.
  for (const Fault& f : Faults("<html><body>Please log in to the Wi-Fi</body></html>")) {
    SCOPED_TRACE(f.name);
    FaultServer creatives(f.mode, f.body, f.contentType);
    options_.creativesUrl = creatives.url("/creatives/");
    PlayerPrefs::DeleteAll();
    RunStartUp(16.0f);
    EXPECT_EQ(ServerDataHandler::Instance->BaseData.MenuAds, std::vector<ADS>{ADS::VANTOR});
    if (f.mode != Mode::Refuse) {
      EXPECT_GT(creatives.requests(), 0u) << "the creatives were never asked for";
    }
    for (const auto& entry : fs::directory_iterator(dataDir_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
      EXPECT_FALSE(name.ends_with(".jpg") || name.ends_with(".png") || name.ends_with(".mp4")) << name;
    }
    EXPECT_FALSE(PlayerPrefs::HasKey(GameConstants_Vantor::MENUAD_DOWNLOADED));
    EXPECT_FALSE(PlayerPrefs::HasKey(GameConstants_Vantor::GifAD_DOWNLOADED));
    creatives.Stop();
    if (f.mode == Mode::HugeBody) {
      EXPECT_LT(creatives.bytesSent(), kEarlyStopBytes);
    } else if (f.mode == Mode::HugeBodyUnannounced) {
      // Each creative is read to the cap, on disk, and no further.
      EXPECT_LT(creatives.bytesSent(), creatives.requests() * (HouseAdFiles::kMaxCreativeBytes + (8u << 20)));
    }
  }
  HouseAdFiles::downloadTimeoutSeconds = savedTimeout;
}

// The install counter counts only an answered request; a failure is logged, not remembered,
// and the routine always ends.
TEST_F(FaultMatrixTest, InstallCounterFaultsAreFailuresThatAreTriedAgainLater) {
  for (const Fault& f : Faults("<html>counted</html>")) {
    SCOPED_TRACE(f.name);
    Engine::Reset();
    PlayerPrefs::DeleteAll();  // a fresh install each time
    PlayerPrefs::Save();
    logs_.clear();
    FaultServer counter(f.mode, f.body, f.contentType);
    auto& handler = SceneManager::CreateObject("TrackInstallsHandler").AddComponent<TrackInstallsHandler>();
    handler.TrackServer = counter.url("");
    handler.requestTimeoutSeconds = kRequestTimeout;
    bool finished = false;
    handler.StartCoroutine([](TrackInstallsHandler& h, bool& done) -> Routine {
      co_await h.Initialize();
      done = true;
    }(handler, finished));
    ASSERT_TRUE(PumpUntil([&] { return finished; }));
    EXPECT_LT(Time::time(), 10.0f);
    EXPECT_TRUE(handler.isInitialized);
    const bool counted = f.mode == Mode::WrongContentType;  // answered 200; the body is not read
    EXPECT_EQ(PlayerPrefs::HasKey(TrackInstallsHandler::kCountedKey), counted);
    EXPECT_EQ(Logged("Download count couldn't be increased"), !counted);
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
    ExpectStoppedEarly(counter, f.mode);
  }
}

}  // namespace
