// The game's window on the GPU renderer under a virtual display with Mesa's software OpenGL:
// it is the default, lays out every page exactly as the software renderer does, reads its frame
// back for screenshots, and where OpenGL is refused it says so once and goes on with the
// software renderer. Runs without a window keep to the software renderer.
// Skipped only when Xvfb is missing and DEADLANE_NO_XVFB=1 says that is expected.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "tests/support/FaultServer.h"
#include "tests/support/Picture.h"
#include "tests/support/Program.h"
#include "tests/support/WindowTest.h"

using testsupport::FaultServer;
using testsupport::Picture;

namespace {

class GlWindowTest : public testsupport::WindowTest {
 protected:
  void SetUp() override {
    StartDisplay(1600, 1000, "deadlane-gl-");
    if (Started()) WithoutStore();
  }

  // `env` adds to (or with a bare name, removes from) the run's environment.
  testsupport::ProgramResult Run(std::vector<std::string> extra, std::vector<std::string> env = {}) {
    std::vector<std::string> args = {"--fast",           "--data-dir",      (dir_ / "data").string(),
                                     "--probe-url",      refused_.url("/"), "--base-data-url",
                                     refused_.url("/c"), "--time-url",      refused_.url("/t")};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<std::string> environment = WindowEnvironment();
    environment.push_back("MESA_GL_VERSION_OVERRIDE");
    environment.insert(environment.end(), env.begin(), env.end());
    return testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args, environment);
  }

  static nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
  }

  static std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  FaultServer refused_{FaultServer::Mode::Refuse};
};

// The same screens, one run on each renderer: the menu and its language page have the same
// elements in the same rectangles, and inside the controls the pictures agree pixel for pixel
// but for rounding.
TEST_F(GlWindowTest, TheGlRendererLaysOutThePagesAsTheSoftwareRendererDoes) {
  struct Screen {
    const char* name;
    std::vector<std::string> args;
  };
  const Screen screens[] = {
      {"menu", {"--seconds", "1.5"}},
      {"language page", {"--seconds", "2", "--inject", "0.3 click-on LanguageButton; 0.8 click-on Language_2"}},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.name);
    nlohmann::json reports[2];
    std::optional<Picture> pictures[2];
    for (int software = 0; software < 2; ++software) {
      const auto shot = dir_ / ("shot-" + std::to_string(software) + ".png");
      const auto report = dir_ / ("report-" + std::to_string(software) + ".json");
      std::vector<std::string> args = screen.args;
      args.insert(args.end(),
                  {"--window", "960x540", "--screenshot", shot.string(), "--frame-report", report.string()});
      args.insert(args.end(), {"--renderer", software ? "software" : "gl"});
      auto result = Run(args);
      ASSERT_EQ(result.exitCode, 0) << result.output;
      EXPECT_EQ(result.Contains("window open (x11, opengl: "), !software) << result.output;
      reports[software] = ReadJson(report);
      ASSERT_TRUE(reports[software].is_object());
      EXPECT_EQ(reports[software]["renderer"], software ? "software" : "gl");
      pictures[software] = Picture::Load(shot.string());
      ASSERT_TRUE(pictures[software]) << result.output;
    }
    EXPECT_EQ(reports[0]["elements"], reports[1]["elements"]);
    EXPECT_GT(reports[0]["elements"].size(), 10u);
    ASSERT_EQ(pictures[0]->rgba.size(), pictures[1]->rgba.size());
    // The world behind the menu is each renderer's own; the interface over it is painted by the
    // same code: inside the opaque buttons the two frames read back alike.
    long worst = 0, compared = 0, differing = 0;
    double total = 0;
    for (const auto& element : reports[0]["elements"]) {
      const std::string name = element.value("object", "");
      if (element.value("kind", "") != "image" || element["color"][3].get<double>() < 1.0 ||
          (name != "PlayButton" && name != "LanguageButton" && name != "ExitButton" && name != "LanguagePage"))
        continue;
      const int x0 = element["x"].get<int>() + 12, y0 = element["y"].get<int>() + 12;
      const int x1 = x0 + element["w"].get<int>() - 24, y1 = y0 + element["h"].get<int>() - 24;
      for (int y = std::max(0, y0); y < std::min(pictures[0]->height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(pictures[0]->width, x1); ++x)
          for (int c = 0; c < 3; ++c) {
            const long d =
                std::labs(static_cast<long>(pictures[0]->At(x, y, c)) - static_cast<long>(pictures[1]->At(x, y, c)));
            worst = std::max(worst, d);
            total += static_cast<double>(d);
            if (d > 24) ++differing;
            ++compared;
          }
    }
    EXPECT_GT(compared, 10000) << "the buttons were compared";
    // Both renderers paint the same shapes and glyphs in the same places: the frames agree but
    // for rounding and a pixel here and there on a slanted edge of an icon.
    EXPECT_LE(total / static_cast<double>(compared), 0.5) << "worst " << worst;
    EXPECT_LE(static_cast<double>(differing), 0.002 * static_cast<double>(compared)) << "worst " << worst;
    EXPECT_GT(pictures[0]->DistinctColours(), 20u);
  }
}

// A level on the GPU: the picture read back shows a lit world under the HUD, the frame report
// counts the world's shapes, and the window's painting line gives its late frames.
TEST_F(GlWindowTest, ALevelIsPlayedOnTheGpuAndItsScreenshotIsTheGlFrame) {
  const auto shot = dir_ / "level.png";
  const auto report = dir_ / "level.json";
  auto result = Run({"--autoplay", "--seconds", "6", "--renderer", "gl", "--window", "800x450", "--screenshot",
                     shot.string(), "--frame-report", report.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(result.Contains("window open (x11, opengl: ")) << result.output;
  EXPECT_TRUE(result.Contains("scene loaded: GamePlay")) << result.output;
  long painted = -1, seen = -1, late = -1;
  const auto at = result.output.find("window: painted ");
  ASSERT_NE(at, std::string::npos) << result.output;
  ASSERT_EQ(std::sscanf(result.output.c_str() + at,
                        "window: painted %ld of %ld frames, %*f ms a painted frame, %ld late", &painted, &seen, &late),
            3)
      << result.output;
  EXPECT_GT(painted, 100) << "a moving world is painted every frame";
  EXPECT_GE(late, 0);
  EXPECT_LE(late, painted);

  auto frame = ReadJson(report);
  ASSERT_TRUE(frame.is_object());
  EXPECT_EQ(frame["renderer"], "gl");
  EXPECT_EQ(frame["scene"], "GamePlay");
  EXPECT_GT(frame["world_visuals"].get<int>(), 50);
  auto picture = Picture::Load(shot.string());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 800);
  EXPECT_GT(picture->BrightnessSpread(), 20.0);
  EXPECT_GT(picture->DistinctColours(), 200u) << "light, shade and fog, not flat colours";
  // The sky above the horizon: blue over red, brighter than the road at the bottom.
  const int x = picture->width / 2;
  EXPECT_GT(picture->At(20, 80, 2), picture->At(20, 80, 0));
  EXPECT_GT(picture->At(20, 80, 0) + picture->At(20, 80, 1),
            picture->At(x, picture->height - 60, 0) + picture->At(x, picture->height - 60, 1));
}

// The window is drawn with OpenGL by default. Where OpenGL itself is drawn by the processor
// (Mesa's llvmpipe, as on this virtual display), a frame is measured first, and only when it
// takes too long for the display's refresh is the window drawn by the software renderer, which
// says so once with what it measured; --renderer gl draws with OpenGL whatever it measures.
TEST_F(GlWindowTest, TheWindowIsDrawnWithOpenGlByDefaultWhereItKeepsUp) {
  const auto report = dir_ / "default.json";
  auto result = Run({"--seconds", "1", "--window", "640x360", "--frame-report", report.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto at = result.output.find("OpenGL here is drawn by the processor (");
  if (at == std::string::npos) {
    EXPECT_TRUE(result.Contains("window open (x11, opengl: ")) << result.output;
    EXPECT_FALSE(result.Contains("drawing with the software renderer")) << result.output;
    EXPECT_EQ(ReadJson(report)["renderer"], "gl");
  } else {
    // Measured too slow here (a machine with few cores to spare): said once, with a time over
    // what keeps up with the refresh.
    double ms = 0;
    const auto measured = result.output.find("), ", at);
    ASSERT_NE(measured, std::string::npos);
    ASSERT_EQ(std::sscanf(result.output.c_str() + measured, "), %lf ms a frame at 640x360", &ms), 1) << result.output;
    EXPECT_GT(ms, 11.0);
    EXPECT_EQ(Count(result.output, "drawing with the software renderer"), 1u) << result.output;
    EXPECT_EQ(ReadJson(report)["renderer"], "software");
  }
  auto asked = Run({"--seconds", "1", "--renderer", "gl", "--window", "640x360", "--frame-report", report.string()});
  ASSERT_EQ(asked.exitCode, 0) << asked.output;
  EXPECT_FALSE(asked.Contains("drawn by the processor")) << asked.output;
  EXPECT_EQ(ReadJson(report)["renderer"], "gl");
}

// A level played on the GL thread while the window is made larger, minimised and restored:
// the run goes on, frames keep being shown, and the picture at the end is the whole frame at
// the window's new size with the world in it.
TEST_F(GlWindowTest, TheGlThreadFollowsTheWindowThroughResizeAndMinimise) {
  const auto shot = dir_ / "resized.png";
  auto result = Run({"--autoplay", "--seconds", "4", "--renderer", "gl", "--window", "640x360", "--inject",
                     "1.5 resize 800 450; 2.2 minimize; 2.8 restore", "--screenshot", shot.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(result.Contains("window open (x11, opengl: ")) << result.output;
  EXPECT_FALSE(result.Contains("OpenGL stopped drawing")) << result.output;
  long painted = -1, seen = -1;
  const auto at = result.output.find("window: painted ");
  ASSERT_NE(at, std::string::npos) << result.output;
  ASSERT_EQ(std::sscanf(result.output.c_str() + at, "window: painted %ld of %ld frames", &painted, &seen), 2);
  EXPECT_GT(painted, 60) << result.output;
  auto picture = Picture::Load(shot.string());
  ASSERT_TRUE(picture) << result.output;
  EXPECT_EQ(picture->width, 800);
  EXPECT_EQ(picture->height, 450);
  EXPECT_GT(picture->DistinctColours(), 200u) << "the lit world, drawn at the new size";
  // The far corner is drawn too, not left from a frame of the old size.
  const int corner = picture->At(790, 440, 0) + picture->At(790, 440, 1) + picture->At(790, 440, 2);
  EXPECT_GT(corner, 15);
}

// Full screen on a display with no window manager: the window itself covers the display, so
// the frame drawn at the display's size is all shown, corners included, not only the part the
// old window held; F11 again gives the old window back.
TEST_F(GlWindowTest, FullScreenWithoutAWindowManagerCoversTheWholeDisplay) {
  const auto shot = dir_ / "full.png";
  auto result = Run({"--seconds", "2.5", "--renderer", "gl", "--window", "640x360", "--inject", "0.5 key F11",
                     "--screenshot", shot.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  ASSERT_TRUE(result.Contains("window: full screen on display 0 (1600x1000)")) << result.output;
  auto picture = Picture::Load(shot.string());
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 1600);
  ASSERT_EQ(picture->height, 1000);
  // The menu's backdrop reaches every corner: nothing of the frame is cut off as black.
  for (auto [x, y] : {std::pair{8, 8}, {1591, 8}, {8, 991}, {1591, 991}}) {
    const int sum = picture->At(x, y, 0) + picture->At(x, y, 1) + picture->At(x, y, 2);
    EXPECT_GT(sum, 15) << "corner " << x << "," << y << " is black";
  }
}

// OpenGL refused (Mesa told to offer nothing newer than 3.0): the window says so once and
// draws with the software renderer; a run without a window never tries.
TEST_F(GlWindowTest, WhereOpenGlIsRefusedTheWindowSaysSoOnceAndDrawsWithTheSoftwareRenderer) {
  const auto shot = dir_ / "refused.png";
  const auto report = dir_ / "refused.json";
  auto result =
      Run({"--seconds", "1", "--window", "640x360", "--screenshot", shot.string(), "--frame-report", report.string()},
          {"MESA_GL_VERSION_OVERRIDE=3.0"});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(Count(result.output, "drawing with the software renderer"), 1u) << result.output;
  EXPECT_TRUE(result.Contains("OpenGL is not available")) << result.output;
  EXPECT_TRUE(result.Contains("window open (x11, ")) << result.output;
  auto frame = ReadJson(report);
  ASSERT_TRUE(frame.is_object());
  EXPECT_EQ(frame["renderer"], "software");
  auto picture = Picture::Load(shot.string());
  ASSERT_TRUE(picture);
  EXPECT_GT(picture->BrightnessSpread(), 10.0);

  auto headless = Run(
      {"--headless", "--renderer", "gl", "--seconds", "1", "--window", "640x360", "--frame-report", report.string()});
  ASSERT_EQ(headless.exitCode, 0) << headless.output;
  EXPECT_FALSE(headless.Contains("OpenGL")) << headless.output;
  frame = ReadJson(report);
  ASSERT_TRUE(frame.is_object());
  EXPECT_EQ(frame["renderer"], "software");
}

}  // namespace
