// One interstitial's whole way through the hub and the AdMob adapter: the request, the fill
// handed to the main thread, the show and the close, on a desktop network that answers at once
// (the network's own latency is left out).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "ads/AdmobHandler_Vantor.h"
#include "data/GameDataHandler.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/MainThread.h"
#include "platform/ads/DesktopAdNetwork.h"

namespace {

// The hub without its start-up sequence: the services are wired by hand below.
class BenchHub : public PluginManager {
 public:
  void Start() override {}
};

void BM_InterstitialCycle(benchmark::State& state) {
  engine::Engine::Reset();
  engine::Log::SetConsole(false);
  const auto dir = std::filesystem::temp_directory_path() / "deadlane-bench-ads";
  std::filesystem::create_directories(dir);
  engine::Application::Settings().persistentDataPath = dir.string();
  engine::SceneManager::SetBuildOrder({{"Splash", nullptr}, {"MainMenu", nullptr}});
  engine::SceneManager::LoadSceneNow(1);
  auto network = std::make_shared<adsdk::DesktopAdNetwork>(adsdk::DesktopAdNetwork::Delivery::Manual);
  auto& hubObject = engine::SceneManager::CreateObject("PluginManager");
  auto service = [&](const char* name) -> engine::GameObject& {
    auto& o = engine::SceneManager::CreateObject(name);
    o.transform().SetParent(&hubObject.transform());
    return o;
  };
  auto& dataObject = service("ServerDataHandler");
  auto& dispatcherObject = service("MainThread");
  auto& admobObject = service("AdmobHandler_Vantor");
  auto& gameDataObject = service("GameDataHandler");
  auto& hub = hubObject.AddComponent<BenchHub>();
  auto& data = dataObject.AddComponent<ServerDataHandler>();
  dispatcherObject.AddComponent<MainThread>();
  admobObject.AddComponent<AdmobHandler_Vantor>().sdk = network;
  auto& gameData = gameDataObject.AddComponent<GameDataHandler>();
  hub.isInternetAvailable = true;
  ServerDataHandler::ForceAdSettings(data.BaseData);
  hub.lastShown = 1000;
  engine::Engine::Frame(0.02f);
  if (!gameData.GameData) gameData.GameData.emplace();
  gameData.GameData->NoadsPurchased = false;  // a player who has not bought no-ads

  auto settle = [&] {
    network->DeliverAll();
    engine::Engine::Frame(0.02f);  // the dispatcher's pass hands the events to the game
  };
  long shown = 0;
  for (auto _ : state) {
    hub.RequestInterstitial();
    settle();
    settle();
    hub.ShowInterstialAd();
    if (network->ShownAd()) ++shown;
    network->CloseShownAd();
    settle();
  }
  if (shown != static_cast<long>(state.iterations())) state.SkipWithError("an interstitial was not shown");
  state.SetItemsProcessed(shown);
  engine::Engine::Reset();
  engine::Log::SetConsole(true);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InterstitialCycle);

}  // namespace

BENCHMARK_MAIN();
