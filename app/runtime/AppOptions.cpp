#include "app/runtime/AppOptions.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <regex>

#include <CLI/CLI.hpp>

#include "app/runtime/InputScript.h"
#include "app/scenes/SceneContent.h"
#include "l10n/DeviceLanguage.h"

namespace {

// Writes the names as "a, b, c" for messages and help texts; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// A decimal number as written on a command line ("5", "-1", "0.25", "1e3"); no infinities.
bool ParseNumber(const std::string& text, double& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars does not accept a leading plus, so it is stepped over here; a lone "+" then
  // fails as empty.
  if (begin != end && *begin == '+') ++begin;
  if (begin == end) return false;
  auto [stop, error] = std::from_chars(begin, end, out);
  // The whole text has to be used up, so "5s" fails, though out may by then hold the 5; callers
  // must look at the result first. The finite check turns away "inf" and "nan", which from_chars
  // accepts. A NaN would otherwise slip through range checks, as it compares neither below nor
  // above a limit.
  return error == std::errc() && stop == end && std::isfinite(out);
}

// A well-formed number too large for a double ("1e400").
bool TooLarge(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  double out = 0;
  auto [stop, error] = std::from_chars(begin, end, out);
  // Lets the validators tell a number that does not fit from text that is not a number, since
  // ParseNumber answers false to both.
  return error == std::errc::result_out_of_range && stop == end;
}

// Takes plain digits with an optional sign. "2.5" and "1e3" fail because parsing stops before the
// end of the text; Whole then decides how to word the refusal.
bool ParseWhole(const std::string& text, long long& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end) return false;
  auto [stop, error] = std::from_chars(begin, end, out);
  return error == std::errc() && stop == end;
}

// Checks of the number options that say in plain words what is wrong with the value and what
// the option expects, before the value is converted: "-1 is out of range; expected ...".
CLI::Validator Number(double min, double max, const std::string& expected) {
  // CLI11 takes an empty string as approval and other text as the error message. The lambda
  // captures by value because the validator is used long after this function's arguments are gone.
  return CLI::Validator(
      [=](std::string& value) -> std::string {
        double x = 0;
        if (!ParseNumber(value, x)) {
          return (TooLarge(value) ? value + " is out of range" : "\"" + value + "\" is not a number") + "; expected " +
                 expected;
        }
        if (x < min || x > max) return value + " is out of range; expected " + expected;
        return {};
      },
      "");
}

// Like Number, but for integers. The limits are long long so that both INT_MAX and UINT_MAX fit as
// an upper bound.
CLI::Validator Whole(long long min, long long max, const std::string& expected) {
  return CLI::Validator(
      [=](std::string& value) -> std::string {
        long long x = 0;
        double number = 0;
        if (!ParseWhole(value, x)) {
          // Sorts out why the integer parse failed. "2.5" is a number with a fraction and is
          // reported as not whole, while "99999999999999999999" is whole but does not fit and is
          // reported as out of range. For "1e400" number keeps its initial 0, which also leads to
          // the out of range message.
          if (ParseNumber(value, number) || TooLarge(value)) {
            return std::floor(number) == number ? value + " is out of range; expected " + expected
                                                : value + " is not a whole number; expected " + expected;
          }
          return "\"" + value + "\" is not a number; expected " + expected;
        }
        if (x < min || x > max) return value + " is out of range; expected " + expected;
        return {};
      },
      "");
}

// A value from a list: "fly is not a way to drive; choose one of: drive, crash, steer".
CLI::Validator OneOf(const std::vector<std::string>& names, const std::string& what) {
  // Names must match exactly, including case. The list is copied into the validator, so a
  // temporary list may be passed.
  return CLI::Validator(
      [=](std::string& value) -> std::string {
        for (const auto& name : names) {
          if (name == value) return {};
        }
        return "\"" + value + "\" is not " + what + "; choose one of: " + Joined(names);
      },
      "");
}

// Asks the scene table for its names, so the check and the help texts built from the same call
// agree.
CLI::Validator Scene() { return OneOf(SceneContent::ScenesAfterStartup(), "a scene that start-up can lead to"); }

std::string DefaultCloudDir() {
  // The XDG folder wins, then the home folder, then the working directory. A variable that is set
  // but empty counts as unset; otherwise the path would start at the file system's root.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/deadlane-cloud";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/deadlane-cloud";
  return "./deadlane-cloud";
}

// Same search as DefaultCloudDir but with a different last folder, which keeps the cloud's files
// apart from a data folder's own.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/deadlane";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/deadlane";
  return "./deadlane-data";
}

// "WxH" with both sides from 64 to 8192 pixels.
bool ParseSize(const std::string& text, int* width, int* height) {
  std::size_t x = text.find_first_of("xX");
  // A side may not be empty: "x720" and "1280x" stop here, before std::stoi could throw on empty
  // text.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto side = [](const std::string& s, int& out) {
    // Five digits at most keeps std::stoi from overflowing, and the digits-only test rejects
    // signs, spaces and a second x, as in "12x34x56".
    if (s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return out >= 64 && out <= 8192;
  };
  int w = 0, h = 0;
  if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
  // Either pointer may be null, which lets the option's check use this function as a plain test.
  // On failure nothing is written.
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

// The texts of the options that name a choice, read into AppOptions once the line is parsed.
struct Choices {
  CLI::Option* levels = nullptr;
  std::string pilot = "drive";
  std::string window = "1280x720";
  CLI::Option* windowOption = nullptr;
  std::vector<std::string> every;
  std::string dialogAnswer;
  std::string login;
  std::string facebookAnswer;
  std::string storeConfirm;
  std::string logLevel = "info";
};

// How the run goes: with or without a window and pacing, the pilot, its levels and seed, how long.
void AddRunOptions(CLI::App& app, AppOptions& out, Choices& c) {
  app.add_flag("--headless", out.headless, "run without a window");
  app.add_flag("--fast", out.fast, "do not pace frames to the wall clock");
  app.add_flag("--autoplay", out.autoplay, "let a pilot play: start the level from the menu, steer, restart");
  app.add_option("--pilot", c.pilot,
                 "how the pilot drives: drive (avoid traffic), crash (into traffic) or steer (drive, and leave the "
                 "menu, pages and ads to the player)")
      ->check(OneOf({"drive", "crash", "steer"}, "a way the pilot drives"));
  c.levels = app.add_option("--levels", out.levels,
                            "level results before an autoplay run ends (default 1; with --seconds, no limit)")
                 ->check(Whole(1, INT_MAX, "a whole number of levels, 1 or more"));
  app.add_option("--seed", out.seed, "seed of the random source (lanes, distances, traffic)")
      ->check(Whole(0, UINT_MAX, "a whole number from 0 to " + std::to_string(UINT_MAX)));
  app.add_flag("--print-default-config", out.printDefaultConfig,
               "log the two reference configuration documents and exit");
  // The last --seconds counts, so a script's default can be overridden by the arguments after it.
  app.add_option("--seconds", out.seconds,
                 "stop after this many seconds of the engine clock (game time, counting on while paused)")
      ->check(Number(0, 1e9, "seconds of game time, 0 or more"))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// Where the program finds its data and its services, and what the device says of itself.
void AddStartupOptions(CLI::App& app, AppOptions& out) {
  app.add_option("--data-dir", out.dataDir, "persistent data folder");
  app.add_option("--assets", out.assetRoot, "folder that holds assets/");
  app.add_option("--base-data-url", out.baseDataUrl, "address of the per-game configuration document");
  app.add_option("--time-url", out.timeUrl, "address of the server-time endpoint");
  app.add_option("--probe-url", out.probeUrl, "address the connectivity probe requests");
  app.add_option("--app-version", out.appVersion, "version string of the running app");
  app.add_option("--next-scene", out.nextScene, "scene loaded when start-up is over")->check(Scene());
  app.add_option("--package-id", out.packageId, "package identifier of the app");
  app.add_flag("--portrait", out.portrait, "the game is played in portrait");
  app.add_flag("--mute", out.mute, "no sound for this run (the stored volumes are kept)");
  app.add_option("--language", out.language, "device language (English, French, ...); default: from the locale")
      ->transform(CLI::Validator(
          [](std::string& value) -> std::string {
            // Any spelling of a name: "french" is the device's "French".
            if (std::string name = DeviceLanguageName(value); !name.empty()) {
              value = name;
              return {};
            }
            return "\"" + value + "\" is not a device language; choose one of: " + Joined(DeviceLanguageNames());
          },
          ""));
}

// Pictures of the run and the input scripted into it.
void AddScriptOptions(CLI::App& app, AppOptions& out, Choices& c) {
  c.windowOption = app.add_option("--window", c.window, "window (and off-screen picture) size WxH")
                       ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                       ->check([](const std::string& v) {
                         return ParseSize(v, nullptr, nullptr) ? std::string() : "expected WxH, 64 to 8192 each";
                       });
  app.add_flag("--fullscreen", out.fullscreen, "start in borderless full screen (F11 or Alt+Enter toggles it)");
  app.add_option("--renderer", out.renderer,
                 "what draws the window: gl or software (default: gl when an OpenGL context can be made)")
      ->check(OneOf({"gl", "software"}, "a renderer"));
  app.add_option("--screenshot", out.screenshot, "write the last frame as a PNG when the run ends");
  app.add_option(
         "--screenshot-every", c.every,
         "write a numbered PNG every S seconds of the engine clock (game time, counting on while paused) into DIR")
      ->expected(2)
      ->type_name("S DIR");
  app.add_option("--inject", out.inject,
                 "timed input steps: 'T click X Y; T click-on NAME; T drag X0 Y0 X1 Y1; T key KEY; ...'")
      ->check([](const std::string& v) { return InputScript::Parse(v).error(); });
  app.add_option("--frame-report", out.frameReport, "write the interface elements of the last frame as JSON");
  app.add_option("--dialog-answer", c.dialogAnswer,
                 "answer every native dialog so after a moment (default: leave it open)")
      ->check(OneOf({"yes", "no"}, "an answer to a dialog"));
  app.add_option("--installed-app", out.installedApps, "package the native plug-in reports as installed (repeatable)");
  app.add_option("--press-back-at", out.pressBackAt, "press the back key at these seconds of game time (repeatable)")
      ->check(Number(0, 1e9, "seconds of game time, 0 or more"));
  app.add_option("--share-at", out.shareAt, "share the game to Facebook at these seconds of game time (repeatable)")
      ->check(Number(0, 1e9, "seconds of game time, 0 or more"));
}

// How the desktop stand-ins of the outside services answer, and the scenes a run goes to.
void AddStandInAndSceneOptions(CLI::App& app, AppOptions& out, Choices& c) {
  app.add_option("--ad-fill-rate", out.adFillRate, "chance (0 to 1) that an ad load of the desktop network fills")
      ->check(Number(0, 1, "a chance from 0 to 1"));
  app.add_option("--ad-latency", out.adLatency, "real seconds an ad load of the desktop network takes")
      ->check(Number(0, 60, "seconds from 0 to 60"));
  app.add_option("--store-file", out.storeFile,
                 "the store's catalogue and owned purchases (JSON; default: store.json in the data folder)");
  app.add_option("--login", c.login, "take the login scene and log in so: guest or facebook")
      ->check(OneOf({"guest", "facebook"}, "a way to log in"));
  app.add_option("--scene", out.scene, "scene shown after start-up: " + Joined(SceneContent::ScenesAfterStartup()))
      ->check(Scene());
  app.add_option("--quit-at-scene", out.quitAtScene,
                 "quit (saving as on any quit) once this scene's first frame is drawn: " +
                     Joined(SceneContent::ScenesAfterStartup()))
      ->check(Scene());
  app.add_option("--facebook-answer", c.facebookAnswer,
                 "answer the Facebook login screen so (default: headless accept, window waits)")
      ->check(OneOf({"accept", "cancel"}, "an answer to the Facebook login screen"));
  app.add_option("--cloud-dir", out.cloudDir, "the Play Games account's cloud folder (shared by every data folder)");
  app.add_option("--cloud-sync-at", out.cloudSyncAt,
                 "sign in to Play Games and reconcile the cloud save at these seconds of game time")
      ->check(Number(0, 1e9, "seconds of game time, 0 or more"));
  app.add_option("--creatives-url", out.creativesUrl,
                 "address of the build-time house-ad creatives (default: /creatives/ on the configuration's server)");
  app.add_option("--store-confirm", c.storeConfirm,
                 "how a purchase is confirmed: dialog or at-once (default: a dialog in the window, at once headless)")
      ->check(OneOf({"dialog", "at-once"}, "a way to confirm a purchase"));
}

void AddLogOptions(CLI::App& app, Choices& c) {
  app.add_option("--log-level", c.logLevel,
                 "lowest level of the messages shown and written to deadlane.log in the data folder: trace, debug, "
                 "info (default), warn, error or off")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            if (engine::Log::LevelFromName(value)) return {};
            return "\"" + value + "\" is not a log level; choose one of: " + Joined(engine::Log::LevelNames());
          },
          ""));
}

void InstallFailureMessage(CLI::App& app) {
  // "--seconds: a value is missing" rather than "1 required FLOAT missing".
  app.failure_message([](const CLI::App* app, const CLI::Error& e) {
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
      static const std::regex missing(R"(^(\S+): (\d+) required \S+ missing$)");
      std::smatch m;
      const std::string what = e.what();
      if (std::regex_match(what, m, missing)) {
        const std::string count = m[2].str() == "1" ? "a value is" : m[2].str() + " values are";
        return m[1].str() + ": " + count + " missing\n" + "Run with --help for more information.\n";
      }
    }
    return CLI::FailureMessage::simple(app, e);
  });
}

// The choices' texts into the options; a --screenshot-every that reads wrong is a parse error.
void ApplyChoices(const Choices& c, AppOptions& out) {
  // A run bounded by game time plays as many levels as fit in it.
  if (c.levels->count() == 0 && out.seconds) out.levels = 0;
  out.logLevel = *engine::Log::LevelFromName(c.logLevel);
  // The names were checked against their lists above.
  out.pilot = c.pilot == "crash" ? PilotMode::Crash : c.pilot == "steer" ? PilotMode::Steer : PilotMode::Drive;
  out.dialogAnswer = c.dialogAnswer == "yes"  ? DialogAnswer::Yes
                     : c.dialogAnswer == "no" ? DialogAnswer::No
                                              : DialogAnswer::None;
  out.login = c.login == "guest"      ? LoginChoice::Guest
              : c.login == "facebook" ? LoginChoice::Facebook
                                      : LoginChoice::None;
  out.facebookAnswer = c.facebookAnswer == "accept"   ? FacebookAnswer::Accept
                       : c.facebookAnswer == "cancel" ? FacebookAnswer::Cancel
                                                      : FacebookAnswer::Default;
  out.storeConfirm = c.storeConfirm == "dialog"    ? StoreConfirm::Dialog
                     : c.storeConfirm == "at-once" ? StoreConfirm::AtOnce
                                                   : StoreConfirm::Default;
  ParseSize(c.window, &out.windowWidth, &out.windowHeight);
  out.windowGiven = c.windowOption && c.windowOption->count() > 0;
  if (!c.every.empty()) {
    std::size_t used = 0;
    double seconds = 0;
    try {
      seconds = std::stod(c.every[0], &used);
    } catch (...) {
      used = 0;
    }
    if (used != c.every[0].size() || !(seconds > 0) || seconds > 1e6 || c.every[1].empty()) {
      throw CLI::ValidationError("--screenshot-every", "expected a positive number of seconds and a folder");
    }
    out.screenshotEvery = seconds;
    out.screenshotDir = c.every[1];
  }
}

}  // namespace

std::optional<int> AppOptions::Parse(int argc, char** argv, AppOptions& out) {
  CLI::App app{"Deadlane: a zombie highway shooter"};
  out.dataDir = DefaultDataDir();
  out.assetRoot = DEADLANE_ASSET_ROOT;
  out.cloudDir = DefaultCloudDir();
  Choices choices;
  // The order of these is the order --help lists the options in.
  AddRunOptions(app, out, choices);
  AddStartupOptions(app, out);
  AddScriptOptions(app, out, choices);
  AddStandInAndSceneOptions(app, out, choices);
  AddLogOptions(app, choices);
  InstallFailureMessage(app);
  try {
    app.parse(argc, argv);
    ApplyChoices(choices, out);
  } catch (const CLI::ParseError& e) {
    // Help and version end well; every other parse error is a usage error.
    const int code = app.exit(e);
    return code == 0 ? 0 : kUsageError;
  }
  return std::nullopt;
}
