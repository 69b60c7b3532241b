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
    std::random_device rd;
    dataDir_ = std::filesystem::temp_directory_path() /
               ("deadlane-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
    auto& s = engine::Application::Settings();
    s = engine::ApplicationSettings{};
    s.persistentDataPath = dataDir_.string();
    s.dataPath = DEADLANE_SOURCE_DIR;
    engine::Log::SetConsole(false);
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, const std::string& msg) {
      logs_.push_back({level, msg});
    });
  }

  void TearDown() override {
    engine::Engine::Reset();
    engine::Log::RemoveSink(sink_);
    engine::Log::SetConsole(true);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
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

  std::filesystem::path dataDir_;
  std::vector<std::pair<engine::LogLevel, std::string>> logs_;
  int sink_ = 0;
};
