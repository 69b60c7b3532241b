// The assembled program's connections: with the real scenes of the game loaded one by one,
// every service the scenes reach through its Instance exists, and every hook a subsystem
// declares for a service above it is connected, so a call through one is never a miss.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdHooks.h"
#include "ads/AdmobHandler_Vantor.h"
#include "ads/AppOpenAdManager.h"
#include "ads/GifAdLoadingHandler.h"
#include "ads/MenuAdHandler_Vantor.h"
#include "ads/SliderMenuAdHandler.h"
#include "ads/VantorAdHandler_Vantor.h"
#include "analytics/AnalyticsHandler_Vantor.h"
#include "analytics/AppsFlyerHandler.h"
#include "analytics/CrashlyticsHandler_Vantor.h"
#include "analytics/FirebaseAnalyticsHandler_Vantor.h"
#include "analytics/GameAnalytics_Handler_Vantor.h"
#include "analytics/TrackInstallsHandler.h"
#include "app/runtime/AppOptions.h"
#include "app/runtime/Runner.h"
#include "app/scenes/HouseAdContent.h"
#include "app/scenes/SocialContent.h"
#include "data/GameDataHandler.h"
#include "engine/Engine.h"
#include "engine/Hook.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "game/BulletsPooling.h"
#include "game/CivilianPooling.h"
#include "game/GameManager.h"
#include "game/Tween_UI.h"
#include "game/ZombiePooling.h"
#include "hub/InternetHandler.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/TextReader.h"
#include "native/ToastPopupScript.h"
#include "native/VantorLibHandler_Vantor.h"
#include "popups/RatePopHandler.h"
#include "social/FacebookFriendsHandler.h"
#include "social/FacebookHandler_Vantor.h"
#include "social/FacebookRequestFriendsHandler.h"
#include "social/GooglePlayGamesHandler.h"
#include "social/LoginHandler.h"
#include "store/BridgeManager_Vantor.h"
#include "store/InappPurchaseHandler.h"
#include "store/SubscriptionHandler.h"
#include "tests/support/EngineFixture.h"

namespace {

// Starts the assembled program inside the test process and checks that its services exist and its
// hooks are connected. A service is a name paired with a check that is evaluated only when called,
// so the tables can be written before the scenes that create the services are loaded. The fixture
// configures the program, loads the first scene and runs frames until start-up reaches the chosen
// next scene. From there one test loads the scenes in turn and checks both lists after each load,
// while the other breaks a hook on purpose and then assembles again.
struct Service {
  const char* name;
  std::function<bool()> exists;
};

// Takes the pointer by reference, not by value, so the check sees what it holds at the time of the
// call. GameManager::instance, for example, may be null when the table is built and set once
// GamePlay loads; a copy would keep the null. The argument must be a pointer variable that
// outlives the Service, such as a static member, and not a temporary.
template <class T>
Service Live(const char* name, T* const& instance) {
  // Capturing a reference parameter by reference binds to the variable it refers to, so the lambda
  // stays valid after this function returns.
  return {name, [&instance] { return instance != nullptr; }};
}

// The start-up scene's services: they survive every scene load.
std::vector<Service> StartupServices() {
  // LanguageHandler is written out by hand because its Instance is a function: there is no pointer
  // variable for Live to refer to, so the lambda calls it afresh at each check.
  return {
      Live("PluginManager", PluginManager::Instance),
      Live("ServerDataHandler", ServerDataHandler::Instance),
      Live("GameDataHandler", GameDataHandler::Instance),
      Live("InternetHandler", InternetHandler::Instance),
      Live("AdmobHandler_Vantor", AdmobHandler_Vantor::Instance),
      Live("AppOpenAdManager", AppOpenAdManager::Instance),
      Live("VantorAdHandler_Vantor", VantorAdHandler_Vantor::Instance),
      Live("GifAdLoadingHandler", GifAdLoadingHandler::Instance),
      Live("InappPurchaseHandler", InappPurchaseHandler::Instance),
      Live("BridgeManager_Vantor", BridgeManager_Vantor::Instance),
      Live("AnalyticsHandler_Vantor", AnalyticsHandler_Vantor::Instance),
      Live("FirebaseAnalyticsHandler_Vantor", FirebaseAnalyticsHandler_Vantor::Instance),
      Live("GameAnalytics_Handler_Vantor", GameAnalytics_Handler_Vantor::Instance),
      Live("AppsFlyerHandler", AppsFlyerHandler::Instance),
      Live("CrashlyticsHandler_Vantor", CrashlyticsHandler_Vantor::Instance),
      Live("TrackInstallsHandler", TrackInstallsHandler::Instance),
      Live("FacebookHandler_Vantor", FacebookHandler_Vantor::Instance),
      Live("GooglePlayGamesHandler", GooglePlayGamesHandler::Instance),
      Live("LoginHandler", LoginHandler::Instance),
      Live("VantorLibHandler_Vantor", VantorLibHandler_Vantor::Instance),
      Live("ToastPopupScript", ToastPopupScript::Instance),
      Live("TextReader", Localization::TextReader::Instance),
      {"LanguageHandler", [] { return LanguageHandler::Instance() != nullptr; }},
  };
}

class WiringTest : public EngineTest {
 protected:
  // The base fixture is set up first because dataDir_, which is inherited, is read just below.
  void SetUp() override {
    EngineTest::SetUp();
    options_.headless = true;
    options_.fast = true;
    options_.dataDir = dataDir_.string();
    options_.assetRoot = DEADLANE_SOURCE_DIR;
    // Nothing listens here: start-up falls back to the asset document and device time at once.
    options_.probeUrl = options_.baseDataUrl = options_.timeUrl = "http://127.0.0.1:9/";
    // Configuring comes before the first load because it connects the hooks, which the scene's
    // objects may call as soon as they wake.
    Runner::Configure(options_);
    engine::SceneManager::LoadSceneNow(0);
    // Bounded so that a stuck start-up cannot hang the test: 600 frames of 0.02 make 12 s of game
    // time. Running out is not reported here, so a test that depends on the scene reached has to
    // check it.
    for (int i = 0; i < 600 && engine::SceneManager::GetActiveScene().name() != options_.nextScene; ++i) {
      engine::Engine::Frame(0.02f);
      // Frames run faster than real time while requests do not. Without this short wait the 600
      // frames could be used up before a request in flight has completed.
      if (engine::WebRequest::InFlightCount() > 0) engine::WebRequest::WaitForAnyCompletion(0.02);
    }
  }
  // Kept as a member because a test configures the program a second time with the same options.
  AppOptions options_;
};

TEST_F(WiringTest, EverySceneOfTheGameFindsItsServicesAndEveryHookConnected) {
  // Stops here if start-up ran out of frames, since the checks below would then fail for a reason
  // that has nothing to do with wiring.
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), options_.nextScene);
  struct Case {
    const char* scene;
    std::vector<Service> services;  // besides the start-up ones
  };
  // A scene with an empty list is still worth loading: the start-up services and the hooks are
  // checked after it as well.
  const Case cases[] = {
      {HouseAdContent::kBaseScene, {Live("MenuAdHandler_Vantor", MenuAdHandler_Vantor::Instance)}},
      {"MainMenu",
       {Live("SubscriptionHandler", SubscriptionHandler::Instance),
        Live("SliderMenuAdHandler", SliderMenuAdHandler::Instance)}},
      {"GamePlay",
       {Live("GameManager", GameManager::instance),
        {"ZombiePooling", [] { return ZombiePooling::Instance() != nullptr; }},
        {"CivilianPooling", [] { return CivilianPooling::Instance() != nullptr; }},
        {"BulletsPooling", [] { return BulletsPooling::Instance() != nullptr; }},
        Live("Tween_UI", Tween_UI::Instance),
        Live("RatePopHandler", RatePopHandler::Instance)}},
      {SocialContent::kLoginScene, {}},
      {SocialContent::kSampleMenuScene, {}},
      {SocialContent::kSampleGameScene, {}},
      {SocialContent::kFriendsScene,
       {Live("FacebookRequestFriendsHandler", FacebookRequestFriendsHandler::Instance),
        Live("FacebookFriendsHandler", FacebookFriendsHandler::Instance)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const int index = engine::SceneManager::BuildIndexOf(c.scene);
    // A negative index means the name was not found among the built scenes; the test ends rather
    // than loading with it.
    ASSERT_GE(index, 0);
    engine::SceneManager::LoadSceneNow(index);
    // As the scene wakes, before anything in it can move on to another.
    for (const Service& s : c.services) EXPECT_TRUE(s.exists()) << s.name;
    // Repeated after each load, so a service lost on a scene change is reported under the scene
    // that lost it.
    for (const Service& s : StartupServices()) EXPECT_TRUE(s.exists()) << s.name;
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // names of the unconnected hooks.
    EXPECT_EQ(engine::Hooks::Unconnected(), std::vector<std::string>{});
  }
}

// A hook the assembly leaves unconnected is listed by the registry, and a call through it is
// a fallback that names the hook in a warning (once), not a silent no-op.
TEST_F(WiringTest, AHookLeftUnconnectedIsReportedByTheRegistryAndOnItsFirstCall) {
  // Must hold first: only then does the single name expected below come from the Disconnect and
  // nothing else.
  ASSERT_EQ(engine::Hooks::Unconnected(), std::vector<std::string>{});
  AdHooks::SubscriptionPageShown.Disconnect();
  // The checks from here on are EXPECTs, so a failure does not end the test before the hook, which
  // is shared by the whole process, is connected again.
  EXPECT_EQ(engine::Hooks::Unconnected(), std::vector<std::string>{"AdHooks::SubscriptionPageShown"});
  // The unconnected call gives back its argument: true returns true and false returns false.
  // Trying both values rules out a fixed answer.
  EXPECT_TRUE(AdHooks::SubscriptionPageShown.Call(true));
  EXPECT_FALSE(AdHooks::SubscriptionPageShown.Call(false));
  EXPECT_TRUE(Logged("hook AdHooks::SubscriptionPageShown is not connected", engine::LogLevel::Warning));
  int warnings = 0;
  for (const auto& [level, message] : logs_) {
    if (level == engine::LogLevel::Warning && message.find("AdHooks::SubscriptionPageShown") != std::string::npos)
      ++warnings;
  }
  // Two calls were made above but one warning is expected, so the second call must have stayed
  // quiet.
  EXPECT_EQ(warnings, 1);
  // Assembling again connects it.
  Runner::Configure(options_);
  EXPECT_EQ(engine::Hooks::Unconnected(), std::vector<std::string>{});
}

}  // namespace
