#include "app/runtime/Runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "ads/AdNetworks.h"
#include "app/runtime/DesktopOpener.h"
#include "app/runtime/FrontEnd.h"
#include "app/runtime/RunStats.h"
#include "app/scenes/PlayerNotices.h"
#include "app/scenes/SceneContent.h"
#include "engine/Application.h"
#include "engine/AtomicFile.h"
#include "engine/DataFolderLock.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/audio/Audio.h"
#include "game/GameManager.h"
#include "game/Shoot.h"
#include "hub/PluginManager.h"
#include "l10n/DeviceLanguage.h"
#include "native/NativeShare.h"
#include "platform/native/DesktopNativePlugin.h"
#include "social/FacebookHandler_Vantor.h"
#include "social/GooglePlayGamesHandler.h"
#include "social/LoginHandler.h"

using engine::Log;

namespace {

// Ctrl-C or a termination request ends the run the way quitting the app does: the quit hooks
// run (the save file and the preferences are written) and the summary is printed.
std::atomic<bool> stopRequested{false};

void OnStopSignal(int) { stopRequested.store(true); }

}  // namespace

void Runner::Configure(const AppOptions& options) {
  auto& s = engine::Application::Settings();
  s.persistentDataPath = options.dataDir;
  s.dataPath = options.assetRoot;
  s.version = options.appVersion;
  s.identifier = options.packageId;
  s.productName = "Deadlane";
  s.systemLanguage = options.language.empty() ? DeviceLanguageFromEnvironment() : options.language;
  Log::SetLevel(options.logLevel);
  if (!engine::AtomicFile::EnsureDirectory(options.dataDir)) {
    Log::Error("cannot create the data folder " + options.dataDir);
  }
  // The whole log goes to the data folder too; one that cannot be written leaves the console.
  const std::string logFile = (std::filesystem::path(options.dataDir) / kLogFileName).string();
  if (Log::FilePath() != logFile && Log::OpenFile(logFile)) Log::Info("log file: " + logFile);
  SceneContent::Register(options);
  engine::Audio::SetSilenced(options.mute);
  DesktopNativePlugin::Register();
  auto& plugin = DesktopNativePlugin::Config();
  plugin.installedApps = {options.installedApps.begin(), options.installedApps.end()};
  if (options.dialogAnswer != DialogAnswer::None)
    plugin.autoAnswer = options.dialogAnswer == DialogAnswer::Yes ? "yes" : "no";
  // Headless runs only record and log the addresses they open.
  if (!options.headless && DesktopOpener::DisplayAvailable()) {
    // A link that cannot open (no opener, no browser, nothing for the scheme) is told to the
    // player, not only logged.
    s.opener = [opener = DesktopOpener("xdg-open", PlayerNotices::LinkNotOpened)](const std::string& url) {
      opener.Open(url);
    };
  }
}

namespace {

// Runs the scripted presses and shares whose time has come, each once.
class Script {
 public:
  explicit Script(const AppOptions& options)
      : backs_(options.pressBackAt), shares_(options.shareAt), cloudSyncAt_(options.cloudSyncAt.value_or(-1)) {}

  void Step() {
    const double now = engine::Time::timeAsDouble();
    for (double& at : backs_) {
      if (at >= 0 && now >= at - 1e-9) {
        at = -1;
        Log::Info("script: back key");
        engine::Input::PressKey(engine::KeyCode::Escape);
      }
    }
    for (double& at : shares_) {
      if (at >= 0 && now >= at - 1e-9) {
        at = -1;
        Log::Info("script: share to Facebook");
        if (PluginManager::Instance) PluginManager::Instance->NativeShare(NativeShare::FACEBOOK);
      }
    }
    if (cloudSyncAt_ >= 0 && now >= cloudSyncAt_ - 1e-9) {
      cloudSyncAt_ = -1;
      Log::Info("script: cloud save sync");
      if (GooglePlayGamesHandler::Instance)
        GooglePlayGamesHandler::Instance->SignIn(GooglePlayGamesHandler::SignInType::CLOUD_DATA);
    }
  }

 private:
  std::vector<double> backs_;
  std::vector<double> shares_;
  double cloudSyncAt_;
};

}  // namespace

void Runner::Loop(const AppOptions& options, FrontEnd* front) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto wallSeconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  Script script(options);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  while (!engine::Application::quitRequested() && !stopRequested.load()) {
    // The engine clock's unscaled seconds: equal to game time while the game runs, and still
    // counting while it is paused, so a paused run ends too.
    if (options.seconds && engine::Time::realtimeSinceStartup() >= *options.seconds - 1e-9) break;
    if (front && !front->BeforeFrame()) break;
    script.Step();
    // A scene loaded during a frame becomes active at its end: its first frame is the next one.
    const bool lastFrame =
        !options.quitAtScene.empty() && engine::SceneManager::GetActiveScene().name() == options.quitAtScene;
    engine::Engine::Frame(kFrameSeconds);
    if (front) front->AfterFrame();
    if (lastFrame) break;
    double ahead = engine::Time::realtimeSinceStartup() - wallSeconds();
    if (!options.fast) {
      // With vsync the display has already held the frame back; the timer only keeps a
      // display faster than 60 Hz from running the game fast.
      if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    } else if (ahead > 0 && engine::WebRequest::InFlightCount() > 0) {
      // Unpaced frames must not outrun a network wait: while requests are in flight the
      // clock may not run ahead of the wall clock, so a time-out means real seconds.
      engine::WebRequest::WaitForAnyCompletion(ahead);
    } else if (ahead > 0) {
      // The same for the ad network: its loads take real seconds, and a clock that ran ahead
      // would see every ad arrive minutes of game time late. The clock runs free up to the
      // moment the next ad event falls due and waits there for the wall clock, so the event
      // arrives at the same game time as in a paced run, and frames before it are not held.
      if (const auto due = AdNetworks::NextEventDue()) {
        const auto gameNow = start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(engine::Time::realtimeSinceStartup()));
        if (gameNow >= *due) std::this_thread::sleep_until(std::min(*due, Clock::now() + std::chrono::milliseconds(5)));
      }
    }
  }
}

std::string Runner::Summary() {
  nlohmann::json summary = nlohmann::json::object();
  summary["scene"] = engine::SceneManager::GetActiveScene().name();
  auto* hub = PluginManager::Instance;
  summary["internet"] = hub ? hub->isInternetAvailable : false;
  summary["server_time"] = hub ? hub->currentDateTime.ToString() : "";
  summary["level"] = GameManager::LevelNo;
  summary["levels_completed"] = RunStats::levelsCompleted;
  summary["levels_failed"] = RunStats::levelsFailed;
  summary["kills"] = RunStats::Kills();
  summary["bullets"] = Shoot::BulletCount;
  summary["coins"] = engine::PlayerPrefs::GetInt("Currency", 0);
  summary["distance"] = RunStats::LastDistance();
  summary["quit"] = engine::Application::quitRequested();
  const adsdk::AdNetwork::Stats ads = AdNetworks::Statistics();
  summary["interstitials_shown"] = ads.interstitialsShown;
  summary["rewarded_shown"] = ads.rewardedShown;
  summary["ad_requests"] = ads.requests;
  summary["ad_failures"] = ads.failures;
  // What the disk holds after the quit's saves, not what the run had in memory.
  summary["stored_level"] = engine::PlayerPrefs::StoredInt(GameManager::CurrentLevel).value_or(0);
  summary["save_errors"] = RunStats::SaveErrors();
  summary["kills_completed"] = RunStats::completedKills;
  summary["rewarded_videos"] = RunStats::rewardedVideos;
  summary["fail_video_tries"] = RunStats::failPageVideoTries;
  if (const DesktopNativePlugin* plugin = DesktopNativePlugin::Active()) {
    summary["dialog"] = plugin->dialog() ? nlohmann::json(plugin->dialog()->message) : nlohmann::json();
    nlohmann::json toasts = nlohmann::json::array();
    for (const auto& t : plugin->toastHistory()) toasts.push_back(t.text);
    summary["native_toasts"] = toasts;
  }
  RunStats::AddEntitlements(summary);
  summary["login_type"] = engine::PlayerPrefs::HasKey(LoginHandler::kAuthenticationTypeKey)
                              ? nlohmann::json(engine::PlayerPrefs::GetInt(LoginHandler::kAuthenticationTypeKey))
                              : nlohmann::json();
  summary["facebook_name"] = FacebookHandler_Vantor::Instance ? FacebookHandler_Vantor::Instance->userName : "";
  summary["play_games_signed_in"] = GooglePlayGamesHandler::Instance && GooglePlayGamesHandler::Instance->isSignIn;
  summary["cloud_synced"] = GooglePlayGamesHandler::Instance && GooglePlayGamesHandler::Instance->isInitialized;
  summary["menu_ad"] = RunStats::MenuAd();
  return summary.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int Runner::Main(const AppOptions& options) {
  // Under a file-size limit the write that would pass it fails with EFBIG, which every save
  // handles (the old file kept, the error counted, the temporary removed), instead of the
  // signal ending the game with nothing saved and no summary.
  std::signal(SIGXFSZ, SIG_IGN);
  // Held until the program ends: a second game on this folder would save an older copy of
  // the player's progress over this one's.
  engine::DataFolderLock dataFolder;
  if (!options.printDefaultConfig) {
    const engine::DataFolderLock::Outcome outcome = dataFolder.Acquire(options.dataDir);
    if (outcome.status == engine::DataFolderLock::Status::InUse) {
      Log::Error(outcome.message);
      return kExitDataFolderInUse;
    }
    if (outcome.status == engine::DataFolderLock::Status::Unusable) {
      Log::Error(outcome.message + "; nothing could be saved, so the game does not start");
      return kExitDataFolderUnusable;
    }
  }
  Configure(options);
  if (options.printDefaultConfig) {
    PluginManager hub;
    hub.CreateDefaultServerJSON();
    return 0;
  }
  RunStats::Install();
  engine::Random::InitState(options.seed);
  engine::Screen::SetSize(options.windowWidth, options.windowHeight);
  std::unique_ptr<FrontEnd> front;
  if (!FrontEnd::Open(options, front)) {
    engine::Engine::Reset();
    return kExitFailed;
  }
  // Without a front end nothing draws: videos keep their time without decoding.
  engine::Screen::SetWatched(front != nullptr);
  engine::SceneManager::LoadSceneNow(0);
  Loop(options, front.get());
  if (front) front->Finish();
  engine::Engine::Quit();
  std::string summary = Summary();
  engine::Engine::Reset();
  front.reset();
  // The summary is the last line: a folded run of messages is closed before it.
  Log::Flush();
  Log::CloseFile();
  std::fputs((summary + "\n").c_str(), stdout);
  std::fflush(stdout);
  return 0;
}
