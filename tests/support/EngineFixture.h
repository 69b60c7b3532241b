#pragma once
// A fresh engine per test, with a private data folder and the log captured.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    if (dataDir_.empty()) {
      std::random_device rd;
      dataDir_ =
          std::filesystem::temp_directory_path() / ("deadlane-test-" + std::to_string(rd()) + std::to_string(rd()));
      ownsDataDir_ = true;
    }
    std::filesystem::create_directories(dataDir_);
    auto& s = engine::Application::Settings();
    s = engine::ApplicationSettings{};
    s.persistentDataPath = dataDir_.string();
    s.dataPath = DEADLANE_SOURCE_DIR;
    engine::Log::SetConsole(false);
    sink_ =
        engine::Log::AddSink([this](engine::LogLevel level, const std::string& msg) { logs_.push_back({level, msg}); });
  }

  void TearDown() override {
    engine::Engine::Reset();
    engine::Log::RemoveSink(sink_);
    engine::Log::SetConsole(true);
    std::error_code ec;
    if (ownsDataDir_) std::filesystem::remove_all(dataDir_, ec);
  }

  bool Logged(const std::string& text, engine::LogLevel level) const {
    for (auto& [l, m] : logs_) {
      if (l == level && m.find(text) != std::string::npos) return true;
    }
    return false;
  }
  bool Logged(const std::string& text) const {
    for (auto& entry : logs_) {
      if (entry.second.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // A folder set before SetUp is used and left in place: the test helper program works in the
  // folder of the test that started it.
  std::filesystem::path dataDir_;
  bool ownsDataDir_ = false;
  std::vector<std::pair<engine::LogLevel, std::string>> logs_;
  int sink_ = 0;
};
