// The real window under a virtual display: the game opens its window, plays, takes injected
// mouse presses through SDL's event queue, and its screenshot shows what was on screen.
// Skipped only when Xvfb is missing and DEADLANE_NO_XVFB=1 says that is expected.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "tests/support/FaultServer.h"
#include "tests/support/Picture.h"
#include "tests/support/Program.h"
#include "tests/support/WindowTest.h"

using testsupport::FaultServer;
using testsupport::Picture;

namespace {

class WindowSmokeTest : public testsupport::WindowTest {
 protected:
  void SetUp() override { StartDisplay(1600, 1000, "deadlane-window-"); }

  // The publisher refuses every connection unless `probeUrl` names another probe.
  testsupport::ProgramResult Run(std::vector<std::string> extra, const std::string& probeUrl = "") {
    std::vector<std::string> args = {"--fast", "--data-dir", (dir_ / "data").string(), "--probe-url",
                                     probeUrl.empty() ? refused_.url("/") : probeUrl, "--base-data-url",
                                     refused_.url("/c"), "--time-url", refused_.url("/t"),
                                     // What draws the frames is the OpenGL tests' question; the
                                     // software renderer keeps the long --fast runs short where
                                     // OpenGL itself runs on the CPU.
                                     "--renderer", "software"};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args, WindowEnvironment());
  }

  static nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
  }

  FaultServer refused_{FaultServer::Mode::Refuse};
};

// The menu's Play button is pressed by a mouse click pushed through SDL's event queue (before
// the pilot would press it itself), then the pilot plays ten seconds of the level; half-way
// the window is made smaller, and the frame follows it.
TEST_F(WindowSmokeTest, PlayPressedWithTheMouseStartsTheLevelAndTheScreenshotShowsTheRoadAndTheHud) {
  auto shot = dir_ / "window.png";
  auto report = dir_ / "frame.json";
  WithoutStore();
  auto result = Run({"--autoplay", "--seconds", "10", "--window", "960x540", "--inject",
                     "0.2 click-on PlayButton; 6 resize 800 450", "--screenshot", shot.string(), "--frame-report",
                     report.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(result.Contains("window open (x11")) << result.output;
  EXPECT_TRUE(result.Contains("input step: click on PlayButton")) << result.output;
  EXPECT_TRUE(result.Contains("menu: Play pressed")) << "the click reached the button: " << result.output;
  EXPECT_TRUE(result.Contains("scene loaded: GamePlay")) << result.output;

  auto picture = Picture::Load(shot.string());
  ASSERT_TRUE(picture) << result.output;
  EXPECT_EQ(picture->width, 800);
  EXPECT_EQ(picture->height, 450);
  EXPECT_GT(picture->BrightnessSpread(), 20.0) << "not a blank frame";
  EXPECT_GT(picture->DistinctColours(), 40u);

  // The frame showed the level: the road's visuals and the HUD's texts.
  auto frame = ReadJson(report);
  ASSERT_TRUE(frame.is_object());
  EXPECT_EQ(frame["scene"], "GamePlay");
  EXPECT_EQ(frame["width"], 800);
  EXPECT_GT(frame["world_visuals"].get<int>(), 50);
  std::string distance;
  for (const auto& e : frame["elements"]) {
    if (e["object"] == "HudDistance") distance = e["text"].get<std::string>();
  }
  EXPECT_NE(distance.find(" m / "), std::string::npos) << distance;
  // The HUD's bar darkens the top of the frame: darker than the sky just under it.
  auto rowsBrightness = [&](int y0, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < picture->width; x += 3)
        sum += picture->At(x, y, 0) + picture->At(x, y, 1) + picture->At(x, y, 2);
    }
    return sum / ((y1 - y0) * (picture->width / 3.0));
  };
  EXPECT_LT(rowsBrightness(4, 36), rowsBrightness(60, 90) - 60);
}

// The menu's language page opened and a language chosen with the mouse in the real window:
// the page's texts read in that language and its button shows the highlight.
TEST_F(WindowSmokeTest, TheLanguagePageIsWorkedWithTheMouse) {
  auto shot = dir_ / "language.png";
  auto report = dir_ / "frame.json";
  WithoutStore();
  auto result =
      Run({"--seconds", "2", "--window", "960x540", "--inject", "0.3 click-on LanguageButton; 0.8 click-on Language_2",
           "--screenshot", shot.string(), "--frame-report", report.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(result.Contains("input step: click on Language_2")) << result.output;
  auto frame = ReadJson(report);
  ASSERT_TRUE(frame.is_object());
  std::map<std::string, std::string> texts;
  for (const auto& e : frame["elements"]) {
    if (e["kind"] == "text") texts[e["object"].get<std::string>()] = e["text"].get<std::string>();
  }
  EXPECT_EQ(texts["LanguageTitleText"], "Sprache");
  EXPECT_EQ(texts["LanguageCloseText"], "Schließen");
  // The highlight (orange) fills the third row: sample its middle, well clear of the label.
  auto picture = Picture::Load(shot.string());
  ASSERT_TRUE(picture);
  const double scale = 540.0 / 720.0;
  const int y = static_cast<int>((720 - (360 + 262 - 100 - 32 - 76 * 2)) * scale);  // from the top
  const int x = static_cast<int>((640 - 190) * scale);
  EXPECT_GT(picture->At(x, y, 0), 200);
  EXPECT_GT(picture->At(x, y, 1), 140);
  EXPECT_LT(picture->At(x, y, 2), 80);
}

// A player at the keyboard in the real window: Return presses the menu's Play button, P opens
// the pause page and Return resumes, Return on the complete page plays the next level. The
// pilot only steers (it presses nothing), so every page is left to the keys; Return is pressed
// every second, as an impatient player would, and reaches only the page on top.
TEST_F(WindowSmokeTest, MenuLevelCompletePageAndNextLevelAreWorkedWithTheKeyboard) {
  auto report = dir_ / "frame.json";
  std::string keys;
  for (int t = 1; t <= 49; ++t) keys += std::to_string(t) + " key Return; ";
  keys += "10.3 key P";
  WithoutStore();
  auto result = Run({"--autoplay", "--pilot", "steer", "--seconds", "50", "--window", "960x540", "--inject", keys,
                     "--frame-report", report.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(result.Contains("window open (x11")) << result.output;
  EXPECT_TRUE(result.Contains("menu: Play pressed")) << result.output;
  auto summary = nlohmann::json::parse(result.LastLine(), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << result.output;
  EXPECT_EQ(summary["levels_completed"], 1) << result.output;
  EXPECT_EQ(summary["levels_failed"], 0) << result.output;
  EXPECT_EQ(summary["level"], 2) << "the complete page's Return played the next level";
  EXPECT_EQ(summary["stored_level"], 2);
  auto frame = ReadJson(report);
  ASSERT_TRUE(frame.is_object());
  EXPECT_EQ(frame["scene"], "GamePlay");
  std::map<std::string, std::string> texts;
  for (const auto& e : frame["elements"]) {
    if (e["kind"] == "text") texts[e["object"].get<std::string>()] = e["text"].get<std::string>();
  }
  EXPECT_EQ(texts["HudLevel"], "Level 2");
  for (const char* title : {"CompleteTitle", "FailTitle", "PauseTitle"}) {
    EXPECT_EQ(texts.count(title), 0u) << title << ": no page is left open over the road";
  }
}

// P opens the pause page over the road, the back key closes it again.
TEST_F(WindowSmokeTest, POpensThePausePageAndTheBackKeyClosesIt) {
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "P, then Esc" : "P");
    auto report = dir_ / "pause.json";
    std::string keys = "1 key Return; 4 key P";
    if (back) keys += "; 5 key Escape";
    WithoutStore();
    auto result = Run({"--autoplay", "--pilot", "steer", "--seconds", "6", "--window", "960x540", "--inject", keys,
                       "--frame-report", report.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto frame = ReadJson(report);
    ASSERT_TRUE(frame.is_object());
    EXPECT_EQ(frame["scene"], "GamePlay");
    bool resume = false;
    for (const auto& e : frame["elements"]) resume = resume || e["object"] == "ResumeButton";
    EXPECT_EQ(resume, !back) << result.output;
  }
}

// A publisher that accepts and never answers holds the start-up on the connectivity probe for
// ten seconds: all that time the window shows the game's title and the loading spinner.
TEST_F(WindowSmokeTest, AStalledStartUpShowsTheTitleAndTheSpinnerFromItsFirstFrames) {
  FaultServer stalled(FaultServer::Mode::Stall);
  for (const char* seconds : {"0.1", "3"}) {
    SCOPED_TRACE(seconds);
    auto shot = dir_ / "splash.png";
    auto report = dir_ / "splash.json";
    auto result = Run(
        {"--seconds", seconds, "--window", "960x540", "--screenshot", shot.string(), "--frame-report", report.string()},
        stalled.url("/"));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto frame = ReadJson(report);
    ASSERT_TRUE(frame.is_object());
    EXPECT_EQ(frame["scene"], "Splash") << "still waiting for the probe";
    std::map<std::string, std::string> texts;
    bool spinner = false;
    for (const auto& e : frame["elements"]) {
      if (e["kind"] == "text") texts[e["object"].get<std::string>()] = e["text"].get<std::string>();
      spinner = spinner || e["object"] == "NativeSpinnerBox";
    }
    EXPECT_EQ(texts["SplashTitle"], "DEADLANE");
    EXPECT_TRUE(spinner) << "the spinner shows";
    auto picture = Picture::Load(shot.string());
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->BrightnessSpread(), 20.0) << "not an empty dark window";
  }
}

}  // namespace

namespace {

// "window: painted N of M frames, ..." from the run's log: {N, M}, or {-1, -1}.
std::pair<long, long> Painted(const std::string& output) {
  const std::string mark = "window: painted ";
  const auto at = output.find(mark);
  if (at == std::string::npos) return {-1, -1};
  long painted = -1, seen = -1;
  if (std::sscanf(output.c_str() + at + mark.size(), "%ld of %ld", &painted, &seen) != 2) return {-1, -1};
  return {painted, seen};
}

// The window is painted when its picture changes, not every frame: an idle menu is painted a
// few times in 180 frames; a toast sliding over it is painted through its motion.
TEST_F(WindowSmokeTest, TheWindowIsPaintedWhenItsPictureChanges) {
  WithoutStore();
  auto idle = Run({"--seconds", "3", "--window", "960x540"});
  ASSERT_EQ(idle.exitCode, 0) << idle.output;
  const auto [idlePainted, idleSeen] = Painted(idle.output);
  ASSERT_GT(idleSeen, 150) << idle.output;
  EXPECT_GT(idlePainted, 0);
  EXPECT_LT(idlePainted * 4, idleSeen) << "the idle menu is painted again and again";

  // No connection: the no-ads button brings up the toast, which rises and goes (2.5 s).
  auto toast = Run({"--seconds", "4", "--window", "960x540", "--inject", "1 click-on NoAdsButton"});
  ASSERT_EQ(toast.exitCode, 0) << toast.output;
  EXPECT_TRUE(toast.Contains("toast: ")) << toast.output;
  const auto [toastPainted, toastSeen] = Painted(toast.output);
  EXPECT_GE(toastPainted, idlePainted + 50) << "each step of the toast's slide is painted";
}

// A scene with a camera is painted while its world moves, and not again while it stands still:
// the pause page over the road adds (almost) no painted frames however long it stays, while the
// same frames of driving are all painted. Frames are counted, not seconds.
TEST_F(WindowSmokeTest, AStillPauseOverTheRoadIsNotPaintedAgain) {
  struct Case {
    const char* seconds;
    const char* keys;
  };
  std::vector<std::pair<long, long>> counts;
  for (const Case run :
       {Case{"9", "1 key Return; 7 key P"}, Case{"13", "1 key Return; 7 key P"}, Case{"13", "1 key Return"}}) {
    SCOPED_TRACE(std::string(run.seconds) + " s: " + run.keys);
    std::filesystem::remove_all(dir_ / "data");
    WithoutStore();
    auto result =
        Run({"--autoplay", "--pilot", "steer", "--seconds", run.seconds, "--window", "960x540", "--inject", run.keys});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    counts.push_back(Painted(result.output));
    ASSERT_GT(counts.back().second, 0) << result.output;
  }
  const auto [shortPainted, shortSeen] = counts[0];
  const auto [longPainted, longSeen] = counts[1];
  const auto [drivenPainted, drivenSeen] = counts[2];
  ASSERT_GE(longSeen - shortSeen, 200) << "four more seconds of frames on the pause page";
  EXPECT_LE(longPainted - shortPainted, (longSeen - shortSeen) / 20) << "the still pause page is painted again";
  // The same thirteen seconds without the pause: its six seconds of driving are painted.
  EXPECT_EQ(drivenSeen, longSeen);
  EXPECT_GE(drivenPainted - longPainted, (longSeen - shortSeen) * 3 / 4) << "driving is painted as it moves";
}

// The level-complete page dims the road, where the zombies walk on towards the stopped car: the
// window does not paint their every step behind it. What is left is the page's own motion (the
// glow that sweeps its button for 0.8 s in every 2 s), so well under every frame is painted,
// where driving paints them all. Frames are counted, not seconds.
TEST_F(WindowSmokeTest, TheWorldBehindAResultPageIsNotPaintedEveryFrame) {
  std::vector<std::pair<long, long>> counts;
  for (const char* seconds : {"44", "52"}) {
    SCOPED_TRACE(seconds);
    std::filesystem::remove_all(dir_ / "data");
    WithoutStore();
    // Drawn by the software renderer, as every run of this fixture is.
    auto result = Run(
        {"--autoplay", "--pilot", "steer", "--seconds", seconds, "--window", "960x540", "--inject", "1 key Return"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_TRUE(result.Contains("level 1 completed")) << "the page is up before the counted frames";
    counts.push_back(Painted(result.output));
  }
  const long seen = counts[1].second - counts[0].second, painted = counts[1].first - counts[0].first;
  ASSERT_GE(seen, 400) << "eight more seconds of frames on the page";
  EXPECT_LE(painted * 10, seen * 6) << painted << " of " << seen << " frames on the result page were painted";
}

}  // namespace
