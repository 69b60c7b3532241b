// The window module as the built program uses it: the program itself maps no SDL; a headless run
// that wants pictures loads the module, which finds everything it calls in the program, and the
// picture is drawn; a plain headless run loads nothing; a module that cannot be loaded, or one
// from another build, sends a windowed run on headless and stops a run that wants pictures
// with an error.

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

const std::string kProgram = DEADLANE_BINARY_DIR "/app/deadlane";
const std::string kModule = DEADLANE_BINARY_DIR "/modules/libdeadlane_window.so";

class WindowModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("deadlane-window-module-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  testsupport::ProgramResult Run(const std::string& program, std::vector<std::string> extra,
                                 std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    std::vector<std::string> args = {"--fast",
                                     "--seconds",
                                     "1",
                                     "--window",
                                     "320x180",
                                     "--data-dir",
                                     (dir_ / "data").string(),
                                     "--probe-url",
                                     refused_.url("/"),
                                     "--base-data-url",
                                     refused_.url("/c"),
                                     "--time-url",
                                     refused_.url("/t")};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunProgram(program, args, env);
  }

  // The program in a folder of its own, beside a "modules" folder whose window module is
  // `module` (a file that is no module when empty): the loader looks there first and stops at
  // what it finds.
  std::string ProgramWithModule(const std::string& module = "") {
    const auto app = dir_ / "app", modules = dir_ / "modules";
    std::filesystem::create_directories(app);
    std::filesystem::create_directories(modules);
    const auto copy = app / "deadlane";
    std::error_code ec;
    if (!std::filesystem::exists(copy)) std::filesystem::create_hard_link(kProgram, copy, ec);
    if (ec) std::filesystem::copy_file(kProgram, copy);
    const auto installed = modules / "libdeadlane_window.so";
    std::filesystem::remove(installed);
    if (module.empty()) {
      std::ofstream(installed) << "not a shared object\n";
    } else {
      std::filesystem::copy_file(module, installed);
    }
    return copy.string();
  }

  static std::string Ldd(const std::string& path) {
    auto result = testsupport::RunProgram("/usr/bin/ldd", {path});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
  }

  FaultServer refused_{FaultServer::Mode::Refuse};
  std::filesystem::path dir_;
};

TEST_F(WindowModuleTest, TheProgramLinksNoWindowOrCodecLibrariesAndTheModuleDoes) {
  const std::string program = Ldd(kProgram), module = Ldd(kModule);
  // Nor any general codec library: the video ads need only the H.264 decoder.
  for (const char* library : {"libSDL2-2.0", "libSDL2_ttf", "libpulse", "libwayland-client", "libasound", "libX11",
                              "libavcodec", "libavformat"}) {
    EXPECT_EQ(program.find(library), std::string::npos) << library << " in\n" << program;
  }
  EXPECT_NE(module.find("libSDL2-2.0"), std::string::npos) << module;
  EXPECT_NE(module.find("libSDL2_ttf"), std::string::npos) << module;
}

TEST_F(WindowModuleTest, AHeadlessRunThatWantsAPictureDrawsItThroughTheModule) {
  const auto shot = (dir_ / "menu.png").string(), report = (dir_ / "menu.json").string();
  auto result = Run(kProgram, {"--headless", "--screenshot", shot, "--frame-report", report, "--screenshot-every",
                               "0.4", (dir_ / "every").string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(result.Contains("window module loaded")) << result.output;
  auto picture = Picture::Load(shot);
  ASSERT_TRUE(picture) << result.output;
  EXPECT_EQ(picture->width, 320);
  EXPECT_EQ(picture->height, 180);
  EXPECT_GT(picture->DistinctColours(), 8u) << "the start-up page is drawn, not a blank frame";
  auto summary = nlohmann::json::parse(result.LastLine(), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << result.LastLine();
  // The module reads the program's scene manager and clock, not copies of its own: the report
  // names the scene the summary names, and the numbered pictures follow the game time.
  std::ifstream in(report);
  auto drawn = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(drawn.is_object()) << result.output;
  EXPECT_EQ(drawn.value("scene", ""), summary.value("scene", "?"));
  EXPECT_GT(drawn["elements"].size(), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "every" / "shot-0002.png")) << result.output;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "every" / "shot-0003.png")) << "only 1 s of game time ran";
}

TEST_F(WindowModuleTest, APlainHeadlessRunLoadsNoModule) {
  // Beside a module that cannot be loaded: a run that tried to load one would say so (as the
  // test below shows), so a clean run that plays on to its summary never reached for it.
  auto result = Run(ProgramWithModule(), {"--headless"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_FALSE(result.Contains("window module")) << result.output;
  auto summary = nlohmann::json::parse(result.LastLine(), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << result.LastLine();
  EXPECT_EQ(summary.value("quit", true), false) << "the run ended with its time, not a failure";
  EXPECT_FALSE(summary.value("scene", "").empty());
}

TEST_F(WindowModuleTest, AModuleThatCannotBeLoadedStopsAPictureRunAndSendsAWindowedRunHeadless) {
  const std::string program = ProgramWithModule();
  const auto shot = (dir_ / "never.png").string();
  auto pictures = Run(program, {"--headless", "--screenshot", shot});
  EXPECT_NE(pictures.exitCode, 0) << pictures.output;
  EXPECT_TRUE(
      pictures.Contains("cannot load the window module: " + (dir_ / "modules" / "libdeadlane_window.so").string()))
      << pictures.output;
  EXPECT_TRUE(pictures.Contains("no pictures can be drawn")) << pictures.output;
  EXPECT_FALSE(std::filesystem::exists(shot));

  auto scripted = Run(program, {"--headless", "--inject", "0.5 key P"});
  EXPECT_NE(scripted.exitCode, 0) << scripted.output;
  EXPECT_TRUE(scripted.Contains("the input steps cannot be fed")) << scripted.output;

  // A display to open a window on (SDL's dummy driver counts as one), but no module to do it.
  auto windowed = Run(program, {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy"});
  ASSERT_EQ(windowed.exitCode, 0) << windowed.output;
  EXPECT_TRUE(windowed.Contains("cannot load the window module")) << windowed.output;
  EXPECT_TRUE(windowed.Contains(": running headless")) << windowed.output;
  EXPECT_TRUE(nlohmann::json::parse(windowed.LastLine(), nullptr, false).is_object()) << windowed.LastLine();
}

TEST_F(WindowModuleTest, AModuleFromAnotherBuildIsRefusedBeforeAnythingInItIsCalled) {
  struct Case {
    const char* module;
    const char* reason;
  };
  const Case cases[] = {
      {"libstale_window_abi.so", "was built for window interface"},
      {"libstale_window_options.so", "was built from other sources than this program"},
  };
  for (const Case& c : cases) {
    const std::string program = ProgramWithModule(DEADLANE_BINARY_DIR "/tests/stale-modules/" + std::string(c.module));
    auto result = Run(program, {"--headless", "--screenshot", (dir_ / "never.png").string()});
    EXPECT_EQ(result.exitCode, 1) << c.module << "\n" << result.output;
    EXPECT_TRUE(result.Contains("cannot load the window module: libdeadlane_window.so " + std::string(c.reason)))
        << c.module << "\n"
        << result.output;
  }
}

}  // namespace
