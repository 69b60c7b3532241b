#pragma once
// What the tests that open a real window share: a virtual display of a chosen size; for those
// that start the built game in it, a scratch folder and the environment the run is started with.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/Xvfb.h"

namespace testsupport {

// Starts a virtual display of width × height for the running test; skips the test without
// Xvfb where DEADLANE_NO_XVFB=1 allows it, fails it otherwise. The caller returns when the
// test was skipped or failed here.
inline void StartXvfb(std::unique_ptr<Xvfb>& display, int width, int height) {
  const std::string program = Xvfb::Find();
  if (program.empty()) {
    const char* allowed = std::getenv("DEADLANE_NO_XVFB");
    if (allowed && std::string(allowed) == "1") GTEST_SKIP() << "Xvfb is not installed (DEADLANE_NO_XVFB=1)";
    FAIL() << "Xvfb is not installed: install xvfb (scripts/setup.sh does) or set DEADLANE_NO_XVFB=1";
  }
  display = std::make_unique<Xvfb>(program, width, height);
  ASSERT_FALSE(display->display().empty()) << "Xvfb did not start";
}

// Points this process's own SDL at `display`, and at X alone, for tests that open the window
// in the test itself.
inline void UseDisplayHere(const Xvfb& display) {
  setenv("DISPLAY", display.display().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
}

class WindowTest : public ::testing::Test {
 protected:
  // Starts the display and makes the scratch folder `prefix` + a random number; skips the test
  // without Xvfb where DEADLANE_NO_XVFB=1 allows it, fails it otherwise. A caller's SetUp
  // returns when the test was skipped or failed here.
  void StartDisplay(int width, int height, const std::string& prefix) {
    StartXvfb(xvfb_, width, height);
    if (IsSkipped() || HasFailure()) return;
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  bool Started() const { return !IsSkipped() && !HasFailure(); }
  void TearDown() override {
    xvfb_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // A device without the store: no subscription offer opens over the menu when it is first
  // reached.
  void WithoutStore() const {
    std::filesystem::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data" / "store.json") << R"({"failure":"PurchasingUnavailable"})";
  }

  // The run's environment: this display, and no Wayland display or SDL video driver from outside.
  // The display's client libraries (D-Bus, the GL driver) keep allocations for the life of the
  // process; under the leak checker those are not the game's, so a windowed run is not
  // leak-checked (every headless program test still is).
  std::vector<std::string> WindowEnvironment() const {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
    return {"DISPLAY=" + xvfb_->display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ASAN_OPTIONS=" + asanOptions};
  }

  std::unique_ptr<Xvfb> xvfb_;
  std::filesystem::path dir_;
};

}  // namespace testsupport
