#pragma once
// The hub with its ad services in a loaded scene, on a desktop ad network whose events the
// test delivers, with the services of other subsystems replaced by recorders.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdHooks.h"
#include "ads/AdmobHandler_Vantor.h"
#include "ads/AppOpenAdManager.h"
#include "app/scenes/ServiceWiring.h"
#include "data/GameDataHandler.h"
#include "engine/DateTime.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Hook.h"
#include "engine/SceneManager.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "native/MainThread.h"
#include "platform/ads/DesktopAdNetwork.h"
#include "tests/support/EngineFixture.h"

// The hub without its start-up sequence, which has tests of its own.
class TestHub : public PluginManager {
 public:
  void Start() override {}
};

class AdTest : public EngineTest {
 protected:
  using Delivery = adsdk::DesktopAdNetwork::Delivery;
  static constexpr float kDt = 0.02f;

  // What the derived fixtures change.
  int sceneIndex_ = 1;
  Delivery delivery_ = Delivery::Manual;

  void SetUp() override {
    EngineTest::SetUp();
    PluginManager::RotationInterstitialAdsPreference = -1;
    PluginManager::RotationRewardedAdsPreference = -1;
    PluginManager::LevelFailCount = 0;
    // The program's connections, with recorders in place of the services above the ads.
    engine::Hooks::DisconnectAll();
    ServiceWiring::Connect();
    AdHooks::SetReachedPage.Connect([this](AdHooks::Page p) { pages_.push_back(p); });
    AdHooks::OnNoRewardedVideoAdsFound.Connect([this] { ++noRewardedFound_; });
    AdHooks::OnRewardVideoMiddleClosed.Connect([this] { ++middleClosed_; });
    AdHooks::LoadGameScene.Connect([this] {
      ++gameSceneLoads_;
      return true;
    });

    engine::SceneManager::SetBuildOrder({{"Splash", nullptr}, {"MainMenu", nullptr}});
    engine::SceneManager::LoadSceneNow(sceneIndex_);
    network_ = std::make_shared<adsdk::DesktopAdNetwork>(delivery_);

    // The services hang under the hub before it wakes, so they survive scene loads with it.
    auto& hubObject = engine::SceneManager::CreateObject("PluginManager");
    auto service = [&](const char* name) -> engine::GameObject& {
      auto& o = engine::SceneManager::CreateObject(name);
      o.transform().SetParent(&hubObject.transform());
      return o;
    };
    auto& dataObject = service("ServerDataHandler");
    auto& dispatcherObject = service("MainThread");
    auto& admobObject = service("AdmobHandler_Vantor");
    auto& appOpenObject = service("AppOpenAdManager");
    auto& gameDataObject = service("GameDataHandler");
    hub_ = &hubObject.AddComponent<TestHub>();
    data_ = &dataObject.AddComponent<ServerDataHandler>();
    dispatcherObject.AddComponent<MainThread>();
    admob_ = &admobObject.AddComponent<AdmobHandler_Vantor>();
    admob_->sdk = network_;
    appOpen_ = &appOpenObject.AddComponent<AppOpenAdManager>();
    gameData_ = &gameDataObject.AddComponent<GameDataHandler>();
    appOpen_->utcNow = [this] { return now_; };

    hub_->isInternetAvailable = true;
    hub_->NextScene = "MainMenu";
    ServerDataHandler::ForceAdSettings(Config());
    hub_->lastShown = 1000;
    engine::Engine::Frame(kDt);  // every service starts; the app-open ad is asked for
    SetNoAds(false);
  }

  // The live record's no-ads flag; nothing removes the record (no record yet).
  void SetNoAds(std::optional<bool> owned) {
    if (!owned) {
      gameData_->GameData.reset();
      return;
    }
    if (!gameData_->GameData) gameData_->GameData.emplace();
    gameData_->GameData->NoadsPurchased = *owned;
  }

  void TearDown() override {
    engine::Hooks::DisconnectAll();
    EngineTest::TearDown();
    network_.reset();
  }

  BaseData& Config() { return data_->BaseData; }

  // SDK events go out, then frames run until the dispatcher has handed them to the game.
  void Settle(int frames = 2) {
    for (int i = 0; i < frames; ++i) {
      if (delivery_ == Delivery::Worker) {
        network_->WaitUntilIdle();
      } else {
        network_->DeliverAll();
      }
      engine::Engine::Frame(kDt);
    }
  }

  // An interstitial requested through the hub and loaded.
  void LoadInterstitial() {
    hub_->RequestInterstitial();
    Settle(3);
    ASSERT_EQ(hub_->LoadedAd, ADS::ADMOB);
  }

  void LoadRewarded() {
    hub_->RequestRewardedVideoAd();
    Settle();
    ASSERT_EQ(hub_->LoadedRewardedAd, ADS::ADMOB);
  }

  bool Showing(adsdk::DesktopAdNetwork::FullScreenAd::Kind kind) const {
    auto shown = network_->ShownAd();
    return shown && shown->kind == kind;
  }

  int CountLogged(const std::string& text) const {
    int n = 0;
    for (auto& entry : logs_) n += entry.second == text ? 1 : 0;
    return n;
  }

  std::shared_ptr<adsdk::DesktopAdNetwork> network_;
  TestHub* hub_ = nullptr;
  ServerDataHandler* data_ = nullptr;
  AdmobHandler_Vantor* admob_ = nullptr;
  AppOpenAdManager* appOpen_ = nullptr;

  GameDataHandler* gameData_ = nullptr;
  std::vector<AdHooks::Page> pages_;
  int noRewardedFound_ = 0;
  int middleClosed_ = 0;
  int gameSceneLoads_ = 0;
  engine::DateTime now_ = *engine::DateTime::FromParts(2025, 3, 1, 12, 0, 0);
};
