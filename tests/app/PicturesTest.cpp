// Pictures of a run: --screenshot writes the last frame when the run ends and
// --screenshot-every numbered ones by the engine clock (on while the game is paused), both headless through the off-screen frame;
// a run that asks for a window where there is no display falls back to headless and says so;
// bad picture options are refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "tests/support/FaultServer.h"
#include "tests/support/Picture.h"
#include "tests/support/Program.h"

using testsupport::FaultServer;
using testsupport::Picture;

namespace {

// Each test starts the built program as a separate process and judges it from outside, by its exit
// code, its output and the files it leaves in a temporary directory that is removed afterwards.
class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // The random suffix keeps test processes running at the same time out of each other's
    // directories.
    dir_ = std::filesystem::temp_directory_path() / ("deadlane-pictures-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  testsupport::ProgramResult Run(std::vector<std::string> extra, std::vector<std::string> env = {}) {
    // The three addresses point at a server in refusing mode, so a run's result does not depend on
    // what an outside network would answer. The data directory lies under dir_, so nothing saved
    // reaches the next test.
    std::vector<std::string> args = {"--fast",           "--data-dir",      (dir_ / "data").string(),
                                     "--probe-url",      refused_.url("/"), "--base-data-url",
                                     refused_.url("/c"), "--time-url",      refused_.url("/t")};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args, env);
  }

  FaultServer refused_{FaultServer::Mode::Refuse};
  std::filesystem::path dir_;
};

TEST_F(PicturesTest, HeadlessRunsWriteTheLastFrameAndNumberedFramesByGameTime) {
  auto shot = (dir_ / "last.png").string();
  // With one picture a second, 2.5 s leaves room for those due at 1 s and 2 s; the third would be
  // due at 3 s.
  auto result = Run({"--headless", "--seconds", "2.5", "--window", "640x360", "--screenshot", shot,
                     "--screenshot-every", "1", (dir_ / "every").string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  auto last = Picture::Load(shot);
  ASSERT_TRUE(last) << result.output;
  EXPECT_EQ(last->width, 640);
  EXPECT_EQ(last->height, 360);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "every" / "shot-0001.png"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "every" / "shot-0002.png"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "every" / "shot-0003.png")) << "only 2.5 s of game time ran";
  EXPECT_TRUE(result.Contains("screenshot written: " + shot));
}

TEST_F(PicturesTest, NumberedFramesGoOnWhileTheGameIsPaused) {
  // The pilot plays; at 5 s the pause control stops game time, and the pictures go on.
  auto result =
      Run({"--headless", "--seconds", "7.5", "--window", "320x180", "--autoplay", "--inject", "5 key P",
           "--screenshot-every", "1", (dir_ / "every").string(), "--frame-report", (dir_ / "report.json").string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // The seventh picture is due two seconds after the pause at 5 s. If the numbering followed game
  // time, it would stop at about the fifth and this file would not exist.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "every" / "shot-0007.png")) << result.output;
  std::ifstream in(dir_ / "report.json");
  auto report = nlohmann::json::parse(in, nullptr, false);
  bool paused = false;
  // One element belonging to PausePage is enough: the flag keeps an earlier match while the loop
  // goes on through the rest.
  for (const auto& e : report["elements"]) paused = paused || e["object"] == "PausePage";
  EXPECT_TRUE(paused) << "the last frame shows the pause page";
}

TEST_F(PicturesTest, AWindowedRunWithoutADisplayFallsBackToHeadless) {
  auto shot = (dir_ / "fallback.png").string();
  // The second list holds bare variable names without values; the message expected below reports
  // two of them as unset.
  auto result = Run({"--seconds", "1", "--screenshot", shot}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(result.Contains("no display (DISPLAY and WAYLAND_DISPLAY are unset): running headless")) << result.output;
  EXPECT_TRUE(std::filesystem::exists(shot));
  // With exceptions turned off, text that is not JSON gives a discarded value, so the check below
  // fails and prints the line instead of throwing.
  auto summary = nlohmann::json::parse(result.LastLine(), nullptr, false);
  EXPECT_TRUE(summary.is_object()) << result.LastLine();
}

TEST_F(PicturesTest, BadPictureOptionsAreRefused) {
  const std::vector<std::vector<std::string>> bad = {
      {"--window", "10x10"},
      {"--window", "1280"},
      {"--window", "99999x720"},
      {"--screenshot-every", "0", "dir"},
      {"--screenshot-every", "x", "dir"},
      {"--inject", "soon click 1 2"},
      {"--inject", "1 click 1"},
      {"--inject", "1 teleport"},
  };
  for (const auto& args : bad) {
    std::vector<std::string> full = {"--headless", "--seconds", "0"};
    full.insert(full.end(), args.begin(), args.end());
    auto result = Run(full);
    EXPECT_NE(result.exitCode, 0) << args[0] << " " << args[1];
    // The refusal names the option it refuses.
    EXPECT_TRUE(result.Contains(args[0] + ":")) << result.output;
  }
}

}  // namespace
