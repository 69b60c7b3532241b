// The desktop window's habits under a virtual display of 1600 x 1000: full screen by F11,
// Alt+Enter or --fullscreen (the frame and the layout become the screen's size), the window
// opening at the size and place it was left at, and a gamepad (SDL's virtual joystick with a
// game controller mapping, plugged in by the input steps) playing the menu, the pages and a
// whole level and lighting the driving pads, and the options page worked by the mouse, the keys
// alone or the pad alone (full screen, the language). Skipped only when Xvfb is missing and
// DEADLANE_NO_XVFB=1 says that is expected.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/FaultServer.h"
#include "tests/support/Picture.h"
#include "tests/support/Program.h"
#include "tests/support/WindowTest.h"

using testsupport::FaultServer;
using testsupport::Picture;

namespace {

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;

class DesktopWindowTest : public testsupport::WindowTest {
 protected:
  void SetUp() override {
    StartDisplay(kScreenWidth, kScreenHeight, "deadlane-desktop-");
    if (Started()) WithoutStore();
  }

  std::filesystem::path data() const { return dir_ / "data"; }

  testsupport::ProgramResult Run(std::vector<std::string> extra) {
    // The window, the keys and the pads are the question here, not what draws the frames: the
    // software renderer keeps a long --fast run short where OpenGL itself runs on the CPU.
    std::vector<std::string> args = {"--fast",           "--data-dir",      data().string(),    "--probe-url",
                                     refused_.url("/"),  "--base-data-url", refused_.url("/c"), "--time-url",
                                     refused_.url("/t"), "--renderer",      "software"};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args, WindowEnvironment());
  }

  static nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
  }
  nlohmann::json State() const { return ReadJson(data() / "window.json"); }

  // The size of the picture a run left.
  static std::pair<int, int> ShotSize(const std::filesystem::path& shot) {
    auto picture = Picture::Load(shot.string());
    return picture ? std::pair{picture->width, picture->height} : std::pair{0, 0};
  }

  // Each element the report lists, by name: {x, y, w, h} and its text.
  struct Element {
    double x = 0, y = 0, w = 0, h = 0;
    std::string text;
  };
  static std::map<std::string, Element> Elements(const nlohmann::json& report) {
    std::map<std::string, Element> out;
    if (!report.is_object()) return out;
    for (const auto& e : report["elements"]) {
      out[e["object"].get<std::string>()] = {e["x"].get<double>(), e["y"].get<double>(), e["w"].get<double>(),
                                             e["h"].get<double>(), e["text"].get<std::string>()};
    }
    return out;
  }

  FaultServer refused_{FaultServer::Mode::Refuse};
};

// F11 makes the window the screen's size at once (the menu is laid out on it), the choice is
// kept, the next start opens full screen, Alt+Enter goes back to the window as it was (and
// presses no button), and --fullscreen asks for it for one run.
TEST_F(DesktopWindowTest, FullScreenByKeyTakesTheScreensSizeAndIsKeptForTheNextStart) {
  const auto shot = dir_ / "shot.png";
  const auto report = dir_ / "frame.json";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::pair<int, int> size;
    bool keptFullscreen;
  };
  const Case cases[] = {
      {"F11 in a new window", {"--inject", "0.5 key F11"}, {kScreenWidth, kScreenHeight}, true},
      {"the next start", {}, {kScreenWidth, kScreenHeight}, true},
      {"Alt+Enter", {"--inject", "0.5 hold Left_Alt; 0.6 key Return; 0.8 release Left_Alt"}, {1280, 720}, false},
      {"a start after it", {}, {1280, 720}, false},
      {"--fullscreen", {"--fullscreen"}, {kScreenWidth, kScreenHeight}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--seconds",    "2", "--screenshot", shot.string(), "--frame-report",
                                     report.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto result = Run(args);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(ShotSize(shot), c.size) << result.output;
    EXPECT_FALSE(result.Contains("menu: Play pressed")) << "Alt+Enter is no Return for the menu";
    const auto state = State();
    ASSERT_TRUE(state.is_object()) << result.output;
    EXPECT_EQ(state["fullscreen"], c.keptFullscreen);
    EXPECT_EQ(state["width"], 1280) << "the windowed size is kept while full screen";
    // The layout follows: the Play button stays in the middle of the frame.
    const auto elements = Elements(ReadJson(report));
    ASSERT_TRUE(elements.contains("PlayButton")) << result.output;
    const Element& play = elements.at("PlayButton");
    EXPECT_NEAR(play.x + play.w / 2, c.size.first / 2.0, 2.0);
  }
}

// On the road in full screen the HUD spans the screen and the driving pads sit in its corners.
TEST_F(DesktopWindowTest, TheRoadsHudAndPadsFollowTheFullScreen) {
  const auto report = dir_ / "road.json";
  auto result =
      Run({"--autoplay", "--seconds", "6", "--window", "960x540", "--fullscreen", "--frame-report", report.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const auto frame = ReadJson(report);
  ASSERT_TRUE(frame.is_object());
  EXPECT_EQ(frame["scene"], "GamePlay");
  EXPECT_EQ(frame["width"], kScreenWidth);
  EXPECT_EQ(frame["height"], kScreenHeight);
  const auto elements = Elements(frame);
  ASSERT_TRUE(elements.contains("SteerLeftPad") && elements.contains("SteerRightPad")) << result.output;
  const Element& left = elements.at("SteerLeftPad");
  const Element& right = elements.at("SteerRightPad");
  EXPECT_LT(left.x, 60);
  EXPECT_GT(left.y + left.h, kScreenHeight - 60) << "in the lower-left corner (counted from the top)";
  EXPECT_GT(right.x + right.w, kScreenWidth - 60);
  EXPECT_GT(right.y + right.h, kScreenHeight - 60);
  ASSERT_TRUE(elements.contains("HudDistance"));
  EXPECT_NEAR(elements.at("HudDistance").x + elements.at("HudDistance").w / 2, kScreenWidth / 2.0, 4.0);
}

// The window opens at the size and place it was left at; --window wins for its own run and
// leaves what was remembered alone; a place no display shows any more is not used.
TEST_F(DesktopWindowTest, TheWindowOpensAsItWasLeftAndWindowWinsForOneRun) {
  const auto shot = dir_ / "shot.png";
  auto resized = Run({"--seconds", "2", "--window", "700x400", "--inject", "0.5 resize 900 500"});
  ASSERT_EQ(resized.exitCode, 0) << resized.output;
  auto state = State();
  ASSERT_TRUE(state.is_object()) << resized.output;
  EXPECT_EQ(state["width"], 900);
  EXPECT_EQ(state["height"], 500);
  EXPECT_EQ(state["fullscreen"], false);
  EXPECT_EQ(state["display"], 0);

  auto restored = Run({"--seconds", "1", "--screenshot", shot.string()});
  ASSERT_EQ(restored.exitCode, 0) << restored.output;
  EXPECT_EQ(ShotSize(shot), std::pair(900, 500)) << restored.output;
  const std::string place = "window: 900x500 at " + std::to_string(state["x"].get<int>()) + "," +
                            std::to_string(state["y"].get<int>()) + " on display 0";
  EXPECT_TRUE(restored.Contains(place)) << place << "\n" << restored.output;

  auto given = Run({"--seconds", "1", "--window", "640x360", "--screenshot", shot.string()});
  ASSERT_EQ(given.exitCode, 0) << given.output;
  EXPECT_EQ(ShotSize(shot), std::pair(640, 360));
  EXPECT_EQ(State()["width"], 900) << "a size given for one run is not remembered";

  struct Placed {
    const char* file;
    const char* expected;
  };
  const Placed placed[] = {
      {R"({"width":800,"height":450,"x":50,"y":70,"display":0})", "window: 800x450 at 50,70 on display 0"},
      // Off every display (a monitor unplugged since): the middle of the first one.
      {R"({"width":800,"height":450,"x":5000,"y":70,"display":3})", "window: 800x450 at 400,275 on display 0"},
      // Junk: the window opens as the first time.
      {"{\"width\":80", "window: 1280x720 at 160,140 on display 0"},
  };
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.file);
    std::ofstream(data() / "window.json") << p.file;
    auto run = Run({"--seconds", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Contains(p.expected)) << run.output;
  }
}

// A pad-only player: A presses Play, Start pauses the level and A resumes it, and A on the
// complete page plays the next level. The pilot only steers; A is pressed every second, as an
// impatient player would, and reaches only the page on top.
TEST_F(DesktopWindowTest, APadPlaysAWholeLevelAndItsPages) {
  auto report = dir_ / "frame.json";
  std::string steps = "0.3 pad connect; ";
  for (int t = 1; t <= 49; ++t) steps += std::to_string(t) + " pad a; ";
  steps += "10.3 pad start";
  auto result = Run({"--autoplay", "--pilot", "steer", "--seconds", "50", "--window", "960x540", "--inject", steps,
                     "--frame-report", report.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_TRUE(result.Contains("gamepad connected")) << result.output;
  EXPECT_TRUE(result.Contains("menu: Play pressed")) << result.output;
  auto summary = nlohmann::json::parse(result.LastLine(), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << result.output;
  EXPECT_EQ(summary["levels_completed"], 1) << result.output;
  EXPECT_EQ(summary["levels_failed"], 0) << result.output;
  EXPECT_EQ(summary["level"], 2) << "A on the complete page played the next level";
  const auto elements = Elements(ReadJson(report));
  EXPECT_EQ(elements.at("HudLevel").text, "Level 2");
  for (const char* title : {"CompleteTitle", "FailTitle", "PauseTitle"}) {
    EXPECT_EQ(elements.count(title), 0u) << title << ": no page is left open over the road";
  }
}

// The pad at the wheel and on the pause page: Start opens it and the d-pad shows the focus on
// Resume; then B (the back key on a page) resumes, or Start does (it presses the page's main
// button even with the focus moved on to Retry, which is left alone).
TEST_F(DesktopWindowTest, StartPausesAndBOrStartResumesTheLevel) {
  struct Case {
    const char* what;
    const char* more;
    bool resumed;
    const char* focusedLast;
  };
  const Case cases[] = {
      {"Start", "", false, "ResumeButton"},
      {"Start, then B", "; 5 pad b", true, "ResumeButton"},
      {"Start, the focus on Retry, Start", "; 4.8 pad dpdown; 5.2 pad start", true, "PauseRetryButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto report = dir_ / "pause.json";
    const std::string steps = std::string("0.3 pad a; 4 pad start; 4.5 pad dpdown") + c.more;
    auto result = Run({"--autoplay", "--pilot", "steer", "--seconds", "6", "--window", "960x540", "--inject", steps,
                       "--frame-report", report.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(result.Contains("focus: ResumeButton")) << result.output;
    EXPECT_TRUE(result.Contains(std::string("focus: ") + c.focusedLast)) << result.output;
    const auto elements = Elements(ReadJson(report));
    EXPECT_EQ(elements.count("ResumeButton"), c.resumed ? 0u : 1u) << result.output;
    EXPECT_EQ(elements.count("FocusFrameTop"), c.resumed ? 0u : 1u) << "the focus shows on a page, not on the road";
    const auto started = result.output.find("level 1 started");
    EXPECT_EQ(result.output.find("level 1 started", started + 1), std::string::npos) << "no retry\n" << result.output;
  }
}

// The menu and its pages with the pad alone: the d-pad moves the focus from Play down to the
// Language button, A opens the language page, the d-pad chooses a language and A takes it, B
// closes the page and the focus is back on the menu's Play button; the pad is unplugged and
// plugged in again.
TEST_F(DesktopWindowTest, ThePadMovesAVisibleFocusThroughTheMenuAndItsPages) {
  auto report = dir_ / "frame.json";
  auto shot = dir_ / "menu.png";
  auto open = Run({"--seconds", "3", "--window", "960x540", "--inject",
                   "0.5 pad dpdown; 1 pad dpdown; 1.5 pad a; 2 pad dpdown; 2.3 pad dpdown; 2.6 pad a", "--frame-report",
                   report.string(), "--screenshot", shot.string()});
  ASSERT_EQ(open.exitCode, 0) << open.output;
  EXPECT_TRUE(open.Contains("focus: PlayButton")) << open.output;
  EXPECT_TRUE(open.Contains("focus: LanguageButton")) << open.output;
  auto elements = Elements(ReadJson(report));
  ASSERT_TRUE(elements.contains("LanguageTitleText")) << "A opened the language page\n" << open.output;
  ASSERT_TRUE(elements.contains("FocusFrameTop")) << open.output;
  // The frame sits on one of the page's rows, drawn where the player sees it.
  auto picture = Picture::Load(shot.string());
  ASSERT_TRUE(picture);
  const Element& top = elements.at("FocusFrameTop");
  const int fx = static_cast<int>(top.x + top.w / 2),
            fy = static_cast<int>(top.y + top.h / 2);  // the report counts from the top
  EXPECT_GT(picture->At(fx, fy, 0), 200) << "the frame is drawn (amber)";
  EXPECT_GT(picture->At(fx, fy, 1), 150);
  EXPECT_LT(picture->At(fx, fy, 2), 100);

  auto closed = Run({"--seconds", "4", "--window", "960x540", "--inject",
                     "0.5 pad dpdown; 1 pad dpdown; 1.5 pad a; 2.5 pad b; 3 pad disconnect; 3.5 pad connect",
                     "--frame-report", report.string()});
  ASSERT_EQ(closed.exitCode, 0) << closed.output;
  // Unplugged and plugged in again while the game runs.
  EXPECT_TRUE(closed.Contains("gamepad disconnected")) << closed.output;
  const auto first = closed.output.find("gamepad connected");
  EXPECT_NE(closed.output.find("gamepad connected", first + 1), std::string::npos) << closed.output;
  elements = Elements(ReadJson(report));
  EXPECT_FALSE(elements.contains("LanguageTitleText")) << "B closed the page\n" << closed.output;
  ASSERT_TRUE(elements.contains("FocusFrameTop"));
  const Element& play = elements.at("PlayButton");
  const Element& frame = elements.at("FocusFrameTop");
  EXPECT_LT(frame.x, play.x);
  EXPECT_GT(frame.x + frame.w, play.x + play.w) << "the focus is back on Play";
}

// The options page's full-screen choice, reached by the mouse, by the keys alone or by the pad
// alone: the window becomes the screen's size, the choice is kept for the next start, and the
// page in that start turns it off again (the window as it was).
TEST_F(DesktopWindowTest, TheOptionsPageTurnsFullScreenOnAndOffByMouseKeysOrPad) {
  const auto shot = dir_ / "shot.png";
  struct Case {
    const char* what;
    const char* steps;  // from the menu to the full-screen choice, pressed
  };
  // From Play: up to the Options button, open it (the focus on Close), up to the tabs, left to
  // Display, choose it, down to the full-screen row, press it.
  const Case cases[] = {
      {"the mouse", "0.5 click-on OptionsButton; 1 click-on OptionsDisplayTab; 1.5 click-on OptionsFullscreen"},
      {"the keys",
       "0.5 key Up; 0.8 key Up; 1.1 key Return; 1.4 key Up; 1.7 key Left; 2 key Return; 2.3 key Down; "
       "2.6 key Return"},
      {"the pad",
       "0.5 pad dpup; 0.8 pad dpup; 1.1 pad a; 1.4 pad dpup; 1.7 pad dpleft; 2 pad a; 2.3 pad dpdown; "
       "2.6 pad a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(data() / "window.json");
    auto on = Run({"--seconds", "4", "--screenshot", shot.string(), "--inject", c.steps});
    ASSERT_EQ(on.exitCode, 0) << on.output;
    EXPECT_TRUE(on.Contains("options: full screen on")) << on.output;
    EXPECT_EQ(ShotSize(shot), std::pair(kScreenWidth, kScreenHeight)) << on.output;
    EXPECT_EQ(State()["fullscreen"], true) << "kept for the next start";
    // The next start opens full screen, and the page shows the choice as on.
    const auto report = dir_ / "frame.json";
    auto next = Run({"--seconds", "4", "--screenshot", shot.string(), "--frame-report", report.string(), "--inject",
                     "0.5 click-on OptionsButton; 1 click-on OptionsDisplayTab; 1.5 click-on OptionsFullscreen; "
                     "2 click-on OptionsFullscreen; 2.5 click-on OptionsFullscreen"});
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(next.Contains("window: full screen 1600x1000")) << next.output;
    EXPECT_TRUE(next.Contains("options: full screen off")) << next.output;
    EXPECT_EQ(ShotSize(shot), std::pair(1280, 720)) << "the window as it was\n" << next.output;
    EXPECT_EQ(State()["fullscreen"], false);
    bool offShown = false;
    const auto frame = ReadJson(report);
    ASSERT_TRUE(frame.is_object()) << next.output;
    for (const auto& e : frame["elements"]) offShown = offShown || e["text"] == "Off";
    EXPECT_TRUE(offShown) << "the choice says it is off";
  }
  // F11 while the page is open: the choice follows the key.
  const auto report = dir_ / "frame.json";
  auto keyed = Run({"--seconds", "3", "--frame-report", report.string(), "--inject",
                    "0.5 click-on OptionsButton; 1 click-on OptionsDisplayTab; 1.5 key F11"});
  ASSERT_EQ(keyed.exitCode, 0) << keyed.output;
  EXPECT_TRUE(keyed.Contains("window: full screen on display 0")) << keyed.output;
  const auto frame = ReadJson(report);
  ASSERT_TRUE(frame.is_object()) << keyed.output;
  bool onShown = false;
  for (const auto& e : frame["elements"]) onShown = onShown || e["text"] == "On";
  EXPECT_TRUE(onShown) << "the choice follows F11\n" << keyed.output;
}

// The options page worked by the keys alone and by the pad alone: through the tabs to the
// language section, a language chosen (every text changes, the choice is kept), the page closed
// by the back key, the menu in the new language.
TEST_F(DesktopWindowTest, TheOptionsPageChoosesTheLanguageByKeysAloneOrByPadAlone) {
  struct Case {
    const char* what;
    const char* steps;
  };
  // Up to Options, open it, up to the tabs, right twice to Language, choose it, down to the
  // second language (French), choose it, back.
  const Case cases[] = {
      {"the keys",
       "0.5 key Up; 0.8 key Up; 1.1 key Return; 1.4 key Up; 1.7 key Right; 2 key Right; 2.3 key Return; "
       "2.6 key Down; 2.9 key Return; 3.4 key Escape"},
      {"the pad",
       "0.5 pad dpup; 0.8 pad dpup; 1.1 pad a; 1.4 pad dpup; 1.7 pad dpright; 2 pad dpright; 2.3 pad a; "
       "2.6 pad dpdown; 2.9 pad a; 3.4 pad b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(data() / "playerprefs.json");
    const auto report = dir_ / "frame.json";
    auto run = Run({"--seconds", "4.5", "--frame-report", report.string(), "--inject", c.steps});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* focus : {"focus: OptionsCloseButton", "focus: OptionsLanguageTab", "focus: OptionsLanguage_1"})
      EXPECT_TRUE(run.Contains(focus)) << focus << "\n" << run.output;
    EXPECT_TRUE(run.Contains("options: LanguageIndex 1")) << run.output;
    const auto elements = Elements(ReadJson(report));
    EXPECT_FALSE(elements.contains("OptionsTitleText")) << "the back key closed the page\n" << run.output;
    ASSERT_TRUE(elements.contains("LanguageButtonText")) << run.output;
    EXPECT_EQ(elements.at("LanguageButtonText").text, "Langue");
    const auto prefs = ReadJson(data() / "playerprefs.json");
    ASSERT_TRUE(prefs.is_object() && prefs.contains("LanguageIndex")) << run.output;
    EXPECT_EQ(prefs["LanguageIndex"]["value"], 1);
  }
}

// The driving pads on the screen light up for the gamepad as they do for the keys: the stick or
// the d-pad lights the steering pad it steers to, the trigger or B the brake pad, and a button
// that does nothing at the wheel lights none. Read from the frame as drawn (the report's colour
// of each pad).
TEST_F(DesktopWindowTest, TheDrivingPadsLightUpForTheGamepad) {
  const auto report = dir_ / "road.json";
  struct Case {
    const char* held;
    const char* lit;  // nullptr: none
  };
  const Case cases[] = {
      {"4.5 pad x", nullptr},
      {"4 axis leftx -1", "SteerLeftPad"},
      {"4 pad dpright down", "SteerRightPad"},
      {"4 axis righttrigger 1", "BrakePad"},
      {"4 pad b down", "BrakePad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    auto run = Run({"--seconds", "5", "--window", "960x540", "--frame-report", report.string(), "--inject",
                    std::string("0.3 pad a; ") + c.held});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.Contains("level 1 started")) << run.output;
    std::map<std::string, double> alpha;
    const auto frame = ReadJson(report);
    ASSERT_TRUE(frame.is_object());
    for (const auto& e : frame["elements"]) {
      if (e["kind"] == "image") alpha[e["object"].get<std::string>()] = e["color"][3].get<double>();
    }
    for (const char* pad : {"SteerLeftPad", "SteerRightPad", "BrakePad"}) {
      ASSERT_TRUE(alpha.contains(pad)) << pad << " is drawn";
      const bool lit = c.lit && std::string(c.lit) == pad;
      EXPECT_EQ(alpha.at(pad) > 0.3, lit) << pad << " drawn at " << alpha.at(pad);
    }
  }
}

}  // namespace
