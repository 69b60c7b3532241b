/*
 * Builds a hub with its services and loaders for each test and points the server data at an HTTP
 * server that answers from memory. The server works on threads of its own, so its files, failure
 * marks and request log share one mutex. A test changes files, prefs or data_, starts a loader
 * coroutine and calls Settle(), which turns frames until the downloads and the main-thread
 * dispatcher are quiet. TearDown() settles once more before the hooks and the engine go down.
 */
#pragma once
// The hub with the house-ad loaders in a loaded scene, against a loopback file host whose files
// and failures the test chooses.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ads/DownloadMiniGamesTask.h"
#include "ads/GifAdLoadingHandler.h"
#include "ads/HouseAdDates.h"
#include "ads/HouseAdFiles.h"
#include "ads/MenuAdHandler_Vantor.h"
#include "ads/VantorAdHandler_Vantor.h"
#include "app/scenes/ServiceWiring.h"
#include "data/GameDataHandler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Hook.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/MainThread.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"
#include "platform/native/DesktopNativePlugin.h"
#include "tests/support/EngineFixture.h"

// Serves files from memory; a path marked failing answers 404. Counts what was asked for.
class CreativeHost {
 public:
  CreativeHost() {
    server_.set_tcp_nodelay(true);
    // One request per connection: a kept-alive one would hold stop() until its time-out.
    server_.set_keep_alive_max_count(1);
    // The pattern matches any path, line breaks included, so each GET lands in this one handler.
    // It runs on a server thread and holds the lock until the answer is filled in.
    server_.Get(R"([\s\S]*)", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard<std::mutex> lock(mutex_);
      // Logged before the lookup, so a request answered with 404 is counted too.
      requested_.push_back(request.path);
      auto it = files_.find(request.path);
      // A failure mark wins over a stored file, so a test can fail a path that SetUp() has already
      // filled.
      if (it == files_.end() || failing_.count(request.path) != 0) {
        response.status = 404;
        response.set_content("Not Found", "text/plain");
        return;
      }
      response.set_content(it->second, "application/octet-stream");
    });
    // The system picks a free port. Binding before the thread starts means that url() is right as
    // soon as the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits at most 500 times 2 ms, about a second, for the server to listen, so that the first
    // request does not come too early.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // stop() has to come first, because it makes listen_after_bind() return and join() would wait
  // for that. Joining here also ends the thread before the members its handler uses are destroyed.
  ~CreativeHost() {
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void Put(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = std::move(body);
  }
  void Fail(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    failing_.insert(path);
  }
  // Returns a copy, so a caller can walk through it while server threads go on adding requests.
  std::vector<std::string> Requested() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requested_;
  }
  // Leaves the locking to Requested(): the mutex is not recursive, so it must not be held here as
  // well. Paths must match exactly.
  int Count(const std::string& path) const {
    int n = 0;
    for (const auto& p : Requested()) n += p == path ? 1 : 0;
    return n;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards the three containers below; mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::map<std::string, std::string> files_;
  std::set<std::string> failing_;
  std::vector<std::string> requested_;
};

// The hub without its start-up sequence.
class HouseAdHub : public PluginManager {
 public:
  void Start() override {}
};

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Downloads one creative in this process and waits for it; true when it arrived.
inline bool DownloadNow(const std::string& url, const std::string& path) {
  // Shared with the callback, which may still run after the 20 s wait has given up; a promise on
  // this stack frame would be gone by then. result.get() is reached only when a value is ready, so
  // it does not block.
  auto arrived = std::make_shared<std::promise<bool>>();
  std::future<bool> result = arrived->get_future();
  HouseAdFiles::Download(url, path, [arrived](bool ok) { arrived->set_value(ok); });
  return result.wait_for(std::chrono::seconds(20)) == std::future_status::ready && result.get();
}

// One of the shipped creatives.
inline std::string Creative(const std::string& name) {
  return ReadAll(std::filesystem::path(DEADLANE_SOURCE_DIR) / "assets/publisher/creatives" / name);
}

class HouseAdTest : public EngineTest {
 protected:
  // Length of one frame in seconds: 50 frames make one second of game time.
  static constexpr float kDt = 0.02f;

  void SetUp() override {
    EngineTest::SetUp();
    // Static counters, page state and hooks outlive a single test in the same process, so they are
    // reset before anything is built. Hooks are cleared before Connect(), or an earlier test's
    // handlers could stay beside the new ones.
    DownloadMiniGamesTask::count = 0;
    MenuAdHandler_Vantor::ResetRun();
    engine::Hooks::DisconnectAll();
    ServiceWiring::Connect();
    DesktopNativePlugin::Register();
    DesktopNativePlugin::Config().installedApps.clear();
    engine::SceneManager::SetBuildOrder({{"Splash", nullptr}, {"BaseScene", nullptr}, {"Next", nullptr}});
    engine::SceneManager::LoadSceneNow(0);
    auto& hubObject = engine::SceneManager::CreateObject("PluginManager");
    hubObject.AddComponent<VantorLibHandler_Vantor>();
    hubObject.AddComponent<StackManager>();
    auto service = [&](const char* name) -> engine::GameObject& {
      auto& o = engine::SceneManager::CreateObject(name);
      o.transform().SetParent(&hubObject.transform());
      return o;
    };
    auto& dataObject = service("ServerDataHandler");
    auto& dispatcherObject = service("MainThread");
    auto& gameDataObject = service("GameDataHandler");
    auto& menuObject = service("VantorAdHandler_Vantor");
    auto& gifObject = service("GifAdLoadingHandler");
    hub_ = &hubObject.AddComponent<HouseAdHub>();
    data_ = &dataObject.AddComponent<ServerDataHandler>();
    dispatcherObject.AddComponent<MainThread>();
    gameData_ = &gameDataObject.AddComponent<GameDataHandler>();
    menu_ = &menuObject.AddComponent<VantorAdHandler_Vantor>();
    gif_ = &gifObject.AddComponent<GifAdLoadingHandler>();
    hub_->isInternetAvailable = true;
    hub_->NextScene = "Next";
    engine::Engine::Frame(kDt);
    // Tests write through GameData->, which needs a record in the optional; the first frame may
    // have left it empty.
    if (!gameData_->GameData) gameData_->GameData.emplace();

    // Only the menu and gif creatives are served from the start. Anything under /mini/ answers 404
    // until a test puts it there.
    host_.Put("/menu_L.jpg", Creative("menu_ad_L.jpg"));
    host_.Put("/menu_P.jpg", Creative("menu_ad_P.jpg"));
    host_.Put("/gif.mp4", Creative("gif_ad.mp4"));
    CommonData& c = data_->CommonData;
    c.MenuAd.VantorAd.Landscape_Link = host_.url("/menu_L.jpg");
    c.MenuAd.VantorAd.Portrait_Link = host_.url("/menu_P.jpg");
    c.MenuAd.VantorAd.PackageName = "com.deadlane.skyraiders";
    c.GifAd.gameGifLink = host_.url("/gif.mp4");
    c.GifAd.gamePackage = "com.deadlane.skyraiders";
    c.GifAd.gameName = "Sky Raiders";
    c.MiniMoreGames.folderLocation = host_.url("/mini/");
    c.MiniMoreGames.isEnabled = true;
    c.MiniMoreGames.version = 4;
  }

  // Settles first, so that no download still reports to objects being torn down. The host is a
  // member and outlives this call, so late requests still get an answer.
  void TearDown() override {
    Settle();
    engine::Hooks::DisconnectAll();
    EngineTest::TearDown();
  }

  // Frames until nothing is in flight and the dispatcher has handed on what arrived. A
  // completion is counted as done just before its callback queues the follow-up, so quiet
  // frames are also a few milliseconds apart: the callback's thread gets to run.
  void Settle(int maxFrames = 400) {
    // Five quiet frames in a row are needed; a request in flight or a queued callback starts the
    // count again. With the default limit it gives up after 400 frames, 8 s of game time, without
    // failing the test.
    int quiet = 0;
    for (int i = 0; i < maxFrames && quiet < 5; ++i) {
      engine::Engine::Frame(kDt);
      if (engine::WebRequest::InFlightCount() > 0) {
        engine::WebRequest::WaitForAnyCompletion(0.05);
        quiet = 0;
      } else if (MainThread::PendingCount() == 0) {
        ++quiet;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      } else {
        quiet = 0;
      }
    }
  }

  // Start-up waiting for the menu-ad step: the next scene loads when the hub is told.
  void AwaitMenuAd() { hub_->awaitingMenuAd = true; }
  bool HubMovedOn() const { return engine::SceneManager::GetActiveScene().name() == "Next"; }

  static std::string Yesterday() { return HouseAdDates::Text(HouseAdDates::Today().AddDays(-1)); }
  static std::string TodayText() { return HouseAdDates::TodayText(); }

  CreativeHost host_;
  // Not owned: the components belong to their game objects, and SetUp() fills the pointers anew
  // for each test.
  HouseAdHub* hub_ = nullptr;
  ServerDataHandler* data_ = nullptr;
  GameDataHandler* gameData_ = nullptr;
  VantorAdHandler_Vantor* menu_ = nullptr;
  GifAdLoadingHandler* gif_ = nullptr;
};
