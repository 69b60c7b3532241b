#pragma once
// A fresh engine with the game's driving-layer reactions installed, the process-wide game
// state back at its start values, and helpers that build small rigs of game objects.

#include <string>

#include "app/scenes/GameTemplates.h"
#include "app/scenes/ServiceWiring.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Hook.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/EnableTheme.h"
#include "game/GameDrivingHooks.h"
#include "game/GameManager.h"
#include "game/Shoot.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingInput.h"
#include "platform/driving/DrivingLayers.h"
#include "platform/driving/GameplayHandler.h"
#include "tests/support/EngineFixture.h"

// Stands in for a result page: counts how often it was opened.
class PageProbe : public engine::Component {
 public:
  int opened = 0;
  void Awake() override {
    RegisterMessage("Open", [this](const std::string&) { ++opened; });
  }
};

class GameTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetGame();
  }

  // A fresh engine within one test (the fixture's log capture and data folder stay).
  void Restart() {
    engine::Engine::Reset();
    auto& s = engine::Application::Settings();
    s.persistentDataPath = dataDir_.string();
    s.dataPath = DEADLANE_SOURCE_DIR;
    ResetGame();
  }

  void ResetGame() {
    GameDrivingHooks::Install();
    engine::Hooks::DisconnectAll();
    ServiceWiring::Connect();
    DrivingInput::Reset();
    GameManager::LevelNo = 1;
    GameManager::TotalZombiesKilled = 0;
    GameManager::isreachedEndpoint = false;
    EnableTheme::index = 0;
    Shoot::BulletCount = 100;
    GameTemplates::SetUpLayers();
  }

  // A car without a gun: a box on a body, driven by the driving layer.
  static engine::Prefab BareCar() {
    return engine::Prefab("PlayerCar", [](engine::GameObject& root) {
      root.SetTag(DrivingLayers::PlayerTag);
      root.SetLayer(DrivingLayers::Player);
      root.AddComponent<engine::BoxCollider>(engine::Vector3{2.0f, 1.2f, 4.0f});
      auto& body = root.AddComponent<engine::Rigidbody>();
      body.SetUseGravity(false);
      body.SetConstraints(engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionY);
      root.AddComponent<CarController>();
    });
  }

  // The main camera, and the gameplay handler with its car spawned at z = 0.
  GameplayHandler& Handler(engine::Prefab car = BareCar()) {
    engine::GameObject& cam = engine::SceneManager::CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    camera = &cam;
    engine::Prefab rig("GameplayHandler", [car](engine::GameObject& g) {
      auto& handler = g.AddComponent<GameplayHandler>();
      handler.playerCarTemplate = car;
      handler.spawnPosition = {0, 0.65f, 0};
    });
    return *rig.Instantiate()->GetComponent<GameplayHandler>();
  }

  // The level manager with two page stand-ins.
  GameManager& Manager(std::vector<float> targets) {
    engine::Prefab rig("GameManager", [targets](engine::GameObject& g) {
      auto& complete = g.AddComponent<PageProbe>();
      auto& fail = g.AddComponent<PageProbe>();
      auto& manager = g.AddComponent<GameManager>();
      manager.TargetDistance = targets;
      manager._levelcompletepage = engine::Weak<engine::Component>(&complete);
      manager._levelfailpage = engine::Weak<engine::Component>(&fail);
    });
    engine::GameObject* g = rig.Instantiate();
    completePage = g->GetComponents<PageProbe>()[0];
    failPage = g->GetComponents<PageProbe>()[1];
    return *g->GetComponent<GameManager>();
  }

  // Steps fixed frames of 0.02 s.
  static void Steps(int n) { engine::Engine::RunFrames(n, 0.02f); }

  engine::GameObject* camera = nullptr;
  PageProbe* completePage = nullptr;
  PageProbe* failPage = nullptr;
};
