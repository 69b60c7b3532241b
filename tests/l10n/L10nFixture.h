#pragma once
// A start-up scene with the text reader and the language handler on one surviving object, a
// menu scene filled by each test, and text resources written into a private data folder.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/Observer.h"
#include "l10n/TextReader.h"
#include "tests/support/EngineFixture.h"

// Records every text it receives, and whether a scene was loading at that moment.
class RecordingObserver : public Observer {
 public:
  struct Delivery {
    std::string value;
    bool duringLoad;
    bool operator==(const Delivery&) const = default;
  };
  std::vector<Delivery> received;
  void OnLanguageChanged(const std::string& value) override {
    received.push_back({value, LanguageHandler::isSceneLoading});
  }
};

class L10nTest : public EngineTest {
 protected:
  static constexpr const char* kEnglishFrench =
      "KEY\tENGLISH\tFRENCH\n"
      "Hello\tHello\tBonjour\n"
      "Buy\tBuy\tAcheter\n";

  void SetUp() override {
    EngineTest::SetUp();
    engine::Application::Settings().dataPath = dataDir_.string();
    std::filesystem::create_directories(dataDir_ / "assets");
  }

  void WriteTexts(const std::string& text, const std::string& name = "MultiLanguageData") {
    std::ofstream(dataDir_ / "assets" / (name + ".txt"), std::ios::binary) << text;
  }

  // Builds the two scenes, loads the start-up scene and runs its first frame (the handler
  // chooses the language when it starts).
  void Boot(std::function<void(engine::Scene&)> menu = nullptr) {
    engine::SceneManager::SetBuildOrder({{"Start",
                                          [](engine::Scene& s) {
                                            auto& g = s.CreateObject("Localization");
                                            g.AddComponent<Localization::TextReader>();
                                            g.AddComponent<LanguageHandler>();
                                          }},
                                         {"Menu", std::move(menu)}});
    engine::SceneManager::LoadSceneNow(0);
    engine::Engine::Frame(0.02f);
  }

  // Ends this run the way quitting does and starts a fresh engine on the same data folder.
  void Restart(const std::string& deviceLanguage) {
    engine::Engine::Quit();
    engine::Engine::Reset();
    engine::Application::Settings().systemLanguage = deviceLanguage;
  }

  void LoadMenu() {
    engine::SceneManager::LoadScene("Menu");
    engine::Engine::Frame(0.02f);
  }

  int ErrorsContaining(const std::string& text) const {
    int n = 0;
    for (auto& [level, message] : logs_) {
      n += level == engine::LogLevel::Error && message.find(text) != std::string::npos;
    }
    return n;
  }
};
