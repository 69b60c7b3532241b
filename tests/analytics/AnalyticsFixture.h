#pragma once
// Analytics tests run the real start-up scene (hub, probe and every analytics handler) against
// loopback servers, and read back what the desktop analytics clients wrote.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runtime/Runner.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "platform/analytics/DesktopAppsFlyerClient.h"
#include "platform/analytics/DesktopFirebaseClient.h"
#include "platform/analytics/DesktopGameAnalyticsClient.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FaultServer.h"

// Keys stay in file order, so the order a client wrote them in can be checked.
using Json = nlohmann::ordered_json;

class AnalyticsTest : public EngineTest {
 protected:
  struct LogLine {
    engine::LogLevel level;
    std::string message;
    std::thread::id thread;
  };

  void SetUp() override {
    EngineTest::SetUp();
    ResetClients();
    threadSink_ = engine::Log::AddSink([this](engine::LogLevel level, const std::string& message) {
      std::lock_guard lock(linesMutex_);
      lines_.push_back({level, message, std::this_thread::get_id()});
    });
    time_ = std::make_unique<testsupport::FaultServer>(testsupport::FaultServer::Mode::Text, "05-11-2024#17:03:09",
                                                       "text/plain");
    options_.dataDir = dataDir_.string();
    options_.assetRoot = DEADLANE_SOURCE_DIR;
    options_.timeUrl = time_->url("/time.php");
    options_.baseDataUrl = "http://127.0.0.1:1/never";
    // Start-up ends in the empty scene: the menu scene reports its own reached page, which
    // would join the events these tests count.
    options_.nextScene = "BaseScene";
  }

  void TearDown() override {
    // The Firebase worker must be quiet before the log sinks go.
    ResetClients();
    engine::Log::RemoveSink(threadSink_);
    EngineTest::TearDown();
  }

  static void ResetClients() {
    platform::DesktopFirebaseClient::Shared().ResetForTests();
    platform::DesktopGameAnalyticsClient::Shared().ResetForTests();
    platform::DesktopAppsFlyerClient::Shared().ResetForTests();
  }

  // Loads the start-up scene; `beforeStart` adjusts the handlers after they woke and before
  // their first frame. Online means the probe answers; offline means its port refuses.
  void Boot(bool online, const std::function<void()>& beforeStart = {}) {
    using testsupport::FaultServer;
    probe_ = online ? std::make_unique<FaultServer>(FaultServer::Mode::Text, "<html>ok</html>", "text/html")
                    : std::make_unique<FaultServer>(FaultServer::Mode::Refuse);
    options_.probeUrl = probe_->url("/");
    Runner::Configure(options_);
    engine::SceneManager::LoadSceneNow(0);
    if (beforeStart) beforeStart();
  }

  // Boots and runs until the next scene is loaded and the Firebase start-up has been handled.
  void BootToNextScene(bool online, const std::function<void()>& beforeStart = {}) {
    Boot(online, beforeStart);
    ASSERT_TRUE(PumpUntil([&] { return engine::SceneManager::GetActiveScene().name() == options_.nextScene; }));
    // The house-ad downloads started on the way write into the data folder: let them end.
    PumpUntil([] { return engine::WebRequest::InFlightCount() == 0; });
    engine::Engine::RunFrames(2, 0.02f);
    PumpUntil([] { return engine::WebRequest::InFlightCount() == 0; });
    SettleFirebase();
  }

  // Lets the Firebase worker finish and the dispatcher run what it handed on (a pass needs
  // 0.01 s of game time since the last one).
  static void SettleFirebase() {
    platform::DesktopFirebaseClient::Shared().WaitUntilIdle();
    engine::Engine::RunFrames(2, 0.02f);
  }

  // Steps frames; network completions are waited for, bounded.
  static bool PumpUntil(const std::function<bool()>& done, float dt = 0.05f, int maxFrames = 4000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine::Engine::Frame(dt);
      if (engine::WebRequest::InFlightCount() > 0) engine::WebRequest::WaitForAnyCompletion(0.02);
    }
    return done();
  }

  // Every line of one of the event files, parsed; a line that is not a JSON object fails.
  std::vector<Json> Records(const std::string& fileName) const {
    std::vector<Json> out;
    std::ifstream in(dataDir_ / fileName, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      auto parsed = Json::parse(line, nullptr, false);
      EXPECT_TRUE(parsed.is_object()) << fileName << ": " << line;
      if (parsed.is_object()) out.push_back(std::move(parsed));
    }
    return out;
  }

  std::vector<Json> FirebaseEvents() const { return Where(Records(kFirebase), "type", {"event"}); }
  std::vector<Json> DesignEvents() const { return Where(Records(kGameAnalytics), "category", {"design"}); }
  std::vector<Json> BusinessEvents() const { return Where(Records(kGameAnalytics), "category", {"business"}); }
  std::vector<Json> AppsFlyerEvents() const { return Where(Records(kAppsFlyer), "type", {"event"}); }
  std::size_t EventCount() const {
    return FirebaseEvents().size() +
           Where(Records(kGameAnalytics), "category", {"design", "business", "progression"}).size() +
           AppsFlyerEvents().size();
  }

  // The last record, or null (and a failure) when there is none.
  static Json Last(const std::vector<Json>& records) {
    if (records.empty()) {
      ADD_FAILURE() << "no record";
      return Json();
    }
    return records.back();
  }

  static std::vector<Json> Where(const std::vector<Json>& records, const std::string& key,
                                 const std::vector<std::string>& values) {
    std::vector<Json> out;
    for (const auto& r : records) {
      for (const auto& v : values) {
        if (r.contains(key) && r[key] == v) out.push_back(r);
      }
    }
    return out;
  }

  std::vector<LogLine> LogLines() {
    std::lock_guard lock(linesMutex_);
    return lines_;
  }
  // The thread that wrote the first log line containing `text`, if any.
  bool FindLog(const std::string& text, LogLine& found) {
    for (auto& line : LogLines()) {
      if (line.message.find(text) != std::string::npos) {
        found = line;
        return true;
      }
    }
    return false;
  }

  static constexpr const char* kFirebase = platform::DesktopFirebaseClient::kFileName;
  static constexpr const char* kGameAnalytics = platform::DesktopGameAnalyticsClient::kFileName;
  static constexpr const char* kAppsFlyer = platform::DesktopAppsFlyerClient::kFileName;

  AppOptions options_;
  std::unique_ptr<testsupport::FaultServer> probe_, time_;
  std::mutex linesMutex_;
  std::vector<LogLine> lines_;
  int threadSink_ = 0;
  const std::thread::id mainThread_ = std::this_thread::get_id();
};
