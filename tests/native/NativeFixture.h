#pragma once
// A start-up scene like the game's: the hub with the native bridge and the back stack on the
// object named "PluginManager", the configuration holder and the language texts under it,
// then a menu scene filled by each test. The desktop plug-in stands in for the native side.

#include <functional>
#include <string>

#include "app/scenes/ServiceWiring.h"
#include "data/GameDataHandler.h"
#include "engine/Engine.h"
#include "engine/Hook.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/TextReader.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"
#include "platform/native/DesktopNativePlugin.h"
#include "tests/support/CoreHub.h"
#include "tests/support/EngineFixture.h"

class NativeTest : public EngineTest {
 protected:
  // The program's connections; a test may replace one with its own recorder.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Hooks::DisconnectAll();
    ServiceWiring::Connect();
  }
  // A provider a test connected may hold its locals: none outlives the test.
  void TearDown() override {
    engine::Hooks::DisconnectAll();
    EngineTest::TearDown();
  }
  static constexpr float kFrame = 0.02f;

  // `menu` fills the scene the hub moves on to; `startup` adds to the start-up scene.
  void Boot(std::function<void(engine::Scene&)> menu = nullptr,
            std::function<void(engine::Scene&, engine::GameObject& hub)> startup = nullptr) {
    engine::Application::Settings().productName = "Deadlane";
    engine::Application::Settings().identifier = "com.deadlane.highway";
    DesktopNativePlugin::Register();
    GameConstants_Vantor::ResetForTests();  // the save file goes to this test's data folder
    engine::SceneManager::SetBuildOrder({
        {"Splash",
         [startup](engine::Scene& s) {
           engine::GameObject& hubObject = testsupport::AddCoreHub(s, "MainMenu");
           if (startup) startup(s, hubObject);
         }},
        {"MainMenu", std::move(menu)},
        {"BaseScene", nullptr},
    });
    engine::SceneManager::LoadSceneNow(0);
    // No probe in this scene: the hub starts offline and moves on to the menu at once.
    engine::Engine::RunFrames(2, kFrame);
    Hub().isInternetAvailable = true;
  }

  PluginManager& Hub() const { return *PluginManager::Instance; }
  VantorLibHandler_Vantor& Bridge() const { return *VantorLibHandler_Vantor::Instance; }
  StackManager& Stack() const { return *Bridge().StackManager.Get(); }
  BaseData& Config() const { return ServerDataHandler::Instance->BaseData; }
  DesktopNativePlugin& Plugin() const { return *DesktopNativePlugin::Active(); }

  // One back-key press, seen by the next frame.
  void PressBack() {
    engine::Input::PressKey(engine::KeyCode::Escape);
    engine::Engine::Frame(kFrame);
  }
  // The plug-in's answers arrive as messages in the next frame.
  void Deliver() { engine::Engine::Frame(kFrame); }

  std::string DialogMessage() const { return Plugin().dialog() ? Plugin().dialog()->message : std::string(); }
  std::string LastToast() const {
    return Plugin().toastHistory().empty() ? std::string() : Plugin().toastHistory().back().text;
  }
  std::size_t Calls(const std::string& prefix) const {
    std::size_t n = 0;
    for (const auto& c : Plugin().calls()) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};
