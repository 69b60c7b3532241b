#pragma once
// A start-up scene like the game's with the store's services: the hub with the native bridge,
// the back stack and the toast panel, the configuration holder, the save-file holder, the
// language texts, the store client on a desktop store whose file and clock each test sets,
// and the entitlement bridge; then the menu with the subscription page and a base scene.
// The hub starts offline (there is no probe) and initialises the store on its way to the menu.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenes/SceneContent.h"
#include "app/scenes/ServiceWiring.h"
#include "app/scenes/StoreContent.h"
#include "data/GameDataFile.h"
#include "data/GameDataHandler.h"
#include "engine/Engine.h"
#include "engine/Hook.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/InternetHandler.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/TextReader.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"
#include "platform/native/DesktopNativePlugin.h"
#include "platform/store/DesktopStore.h"
#include "store/BridgeManager_Vantor.h"
#include "store/InappPurchaseHandler.h"
#include "store/SubscriptionHandler.h"
#include "tests/support/CoreHub.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SteppedClock.h"

class StoreTest : public EngineTest {
 protected:
  static constexpr float kFrame = 0.02f;
  static constexpr const char* kNoAds = "deadlane.noads";
  static constexpr const char* kWeekly = "deadlane.vip.weekly";
  static constexpr const char* kMonthly = "deadlane.vip.monthly";
  static constexpr const char* kYearly = "deadlane.vip.yearly";

  void TearDown() override {
    engine::Hooks::DisconnectAll();
    EngineTest::TearDown();
  }
  void SetUp() override {
    EngineTest::SetUp();
    storeNow_ = *engine::DateTime::FromParts(2026, 3, 5, 10, 0, 0);
    // The device reads the store's time too, in a UTC zone unless a test moves it.
    clock_ = testsupport::SteppedClock::Install(storeNow_);
  }

  std::string StorePath() const { return (dataDir_ / "store.json").string(); }

  // A store file with the game's catalogue; each owned entry is {"product", "purchased", ...}.
  void WriteStore(const nlohmann::json& owned, const std::function<void(nlohmann::json&)>& edit = nullptr) {
    nlohmann::json products = nlohmann::json::object();
    for (const auto& [id, e] : StoreContent::DefaultCatalogue()) {
      products[id] = {{"price", e.price}, {"amount", e.amount}, {"currency", e.currency}, {"title", e.title}};
      if (!e.period.empty()) products[id]["period"] = e.period;
      if (!e.trial.empty()) products[id]["trial"] = e.trial;
    }
    nlohmann::json doc = {{"products", products}, {"owned", owned}};
    if (edit) edit(doc);
    std::ofstream(StorePath()) << doc.dump(2);
  }
  static nlohmann::json Owned(const std::string& product, const std::string& purchased, bool renewing = true) {
    return {{"product", product}, {"purchased", purchased}, {"renewing", renewing}};
  }

  // Loads the start-up scene and runs until the store has answered (or failed).
  void Boot(std::function<void(engine::Scene&)> menu = nullptr) {
    engine::Application::Settings().productName = "Deadlane";
    engine::Application::Settings().identifier = "com.deadlane.highway";
    DesktopNativePlugin::Register();
    GameConstants_Vantor::ResetForTests();
    engine::Hooks::DisconnectAll();
    ServiceWiring::Connect();
    engine::SceneManager::SetBuildOrder({
        {"Splash",
         [this](engine::Scene& s) {
           engine::GameObject& hubObject = testsupport::AddCoreHub(
               s, nextScene_, [&s](PluginManager& hub) { hub.toastPopUp = &SceneContent::BuildToastPanel(s); });
           auto child = [&](const char* name) -> engine::GameObject& {
             return testsupport::AddHubService(s, hubObject, name);
           };
           purchasing::DesktopStore::Settings settings;
           settings.path = StorePath();
           settings.confirm = confirm_;
           settings.packageName = "com.deadlane.highway";
           settings.defaultCatalogue = StoreContent::DefaultCatalogue();
           settings.clock = [this] { return storeNow_; };
           store_ = std::make_shared<purchasing::DesktopStore>(settings);
           auto& client = child("InappPurchaseHandler").AddComponent<InappPurchaseHandler>();
           client.InAppProducts = StoreContent::InAppProducts();
           client.DiscountProducts = groups_ ? *groups_ : StoreContent::DiscountProducts();
           client.store = store_;
           child("BridgeManager_Vantor").AddComponent<BridgeManager_Vantor>();
           if (!probeUrl_.empty()) child("InternetHandler").AddComponent<InternetHandler>().probeURL = probeUrl_;
         }},
        {"BaseScene", nullptr},
        {"MainMenu", menu ? std::move(menu) : [](engine::Scene& s) { StoreContent::BuildMenuStore(s); }},
    });
    engine::SceneManager::LoadSceneNow(0);
    engine::Engine::RunFrames(3, kFrame);
    // With a probe, its answer arrives from the network.
    for (int i = 0; i < 500 && engine::SceneManager::GetActiveScene().buildIndex() == 0; ++i) {
      engine::WebRequest::WaitForAnyCompletion(0.02);
      engine::Engine::Frame(kFrame);
    }
    engine::Engine::RunFrames(2, kFrame);
  }

  // Ends the run the way quitting does (the save file is written) and starts a fresh engine on
  // the same data folder.
  void Restart() {
    engine::Engine::Quit();
    engine::Engine::Reset();
    engine::DeviceClock::Set(clock_);
    logs_.clear();
  }

  PluginManager& Hub() const { return *PluginManager::Instance; }
  InappPurchaseHandler& Client() const { return *InappPurchaseHandler::Instance; }
  BridgeManager_Vantor& Bridge() const { return *BridgeManager_Vantor::Instance; }
  GameData& Record() const { return *GameDataHandler::Instance->GameData; }
  purchasing::DesktopStore& Store() const { return *store_; }
  void Frame() { engine::Engine::Frame(kFrame); }

  // The hub's toasts, in order, as the hub was asked to show them.
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (const auto& [level, msg] : logs_) {
      if (msg.rfind("toast: ", 0) == 0) out.push_back(msg.substr(7));
    }
    return out;
  }
  void ClearLogs() { logs_.clear(); }

  static std::string Stored(engine::DateTime time) { return GameData::JsonDateTime::FromDateTime(time).ToJson(); }
  static std::optional<engine::DateTime> FromStored(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    auto v = GameData::JsonDateTime::FromJson(*text);
    return v ? v->ToDateTime() : std::nullopt;
  }
  // Writes a save file before the game starts.
  void WriteRecord(const GameData& data) {
    const auto written = GameDataFile::Write((dataDir_ / "GameData.dat").string(), data);
    ASSERT_TRUE(written) << written.error();
  }

  engine::DateTime storeNow_;
  std::shared_ptr<testsupport::SteppedClock> clock_;
  std::string nextScene_ = "MainMenu";
  // Product groups instead of the game's; the connectivity probe's address (none: offline).
  std::optional<std::vector<InappPurchaseHandler::InAppWithDiscountProduct>> groups_;
  std::string probeUrl_;
  purchasing::DesktopStore::Confirm confirm_ = purchasing::DesktopStore::Confirm::AtOnce;
  std::shared_ptr<purchasing::DesktopStore> store_;
};
