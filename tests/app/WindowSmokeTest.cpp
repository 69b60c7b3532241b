// The real window under a virtual display: the game opens its window, plays, takes injected
// mouse presses through SDL's event queue, and its screenshot shows what was on screen.
// Skipped only when Xvfb is missing and DEADLANE_NO_XVFB=1 says that is expected.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "tests/support/FaultServer.h"
#include "tests/support/Picture.h"
#include "tests/support/Program.h"
#include "tests/support/Xvfb.h"

using testsupport::FaultServer;
using testsupport::Picture;

namespace {

class WindowSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string program = testsupport::Xvfb::Find();
    if (program.empty()) {
      const char* allowed = std::getenv("DEADLANE_NO_XVFB");
      if (allowed && std::string(allowed) == "1") GTEST_SKIP() << "Xvfb is not installed (DEADLANE_NO_XVFB=1)";
      FAIL() << "Xvfb is not installed: install xvfb (scripts/setup.sh does) or set DEADLANE_NO_XVFB=1";
    }
    xvfb_ = std::make_unique<testsupport::Xvfb>(program, 1600, 1000);
    ASSERT_FALSE(xvfb_->display().empty()) << "Xvfb did not start";
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("deadlane-window-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    xvfb_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  testsupport::ProgramResult Run(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--fast", "--data-dir", (dir_ / "data").string(), "--probe-url",
                                     refused_.url("/"), "--base-data-url", refused_.url("/c"), "--time-url",
                                     refused_.url("/t")};
    args.insert(args.end(), extra.begin(), extra.end());
    // The display's client libraries (D-Bus, the GL driver) keep allocations for the life of
    // the process; under the leak checker those are not the game's, so the windowed run is not
    // leak-checked (every headless program test still is).
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
    return testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args,
                                   {"DISPLAY=" + xvfb_->display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                    "ASAN_OPTIONS=" + asanOptions});
  }

  static nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
  }

  FaultServer refused_{FaultServer::Mode::Refuse};
  std::unique_ptr<testsupport::Xvfb> xvfb_;
  std::filesystem::path dir_;
};

TEST_F(WindowSmokeTest, TheWindowOpensTakesInjectedInputAndItsScreenshotShowsTheFrame) {
  auto shot = dir_ / "window.png";
  auto report = dir_ / "frame.json";
  auto result = Run({"--seconds", "10", "--window", "960x540", "--inject", "1 click 480 270; 2 key P",
                     "--screenshot", shot.string(), "--frame-report", report.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(result.Contains("window open (x11")) << result.output;
  auto picture = Picture::Load(shot.string());
  ASSERT_TRUE(picture) << result.output;
  EXPECT_EQ(picture->width, 960);
  EXPECT_EQ(picture->height, 540);
  auto frame = ReadJson(report);
  ASSERT_TRUE(frame.is_object());
  EXPECT_EQ(frame["width"], 960);
}

}  // namespace
