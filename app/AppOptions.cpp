/*
 * Turns the command line into an AppOptions. Parse() first writes the computed default folders,
 * then binds each option to its field, and lets CLI11 fill in and check the values. What a single
 * check cannot do follows after parsing: the level limit that depends on two options, the split of
 * the window size, and the two-part screenshot option. An empty result means the run goes on; a
 * number is the exit code to end with.
 */
#include "app/AppOptions.h"

#include <cstdlib>

#include <CLI/CLI.hpp>

#include "app/InputScript.h"

namespace {

// The cloud folder lies beside the data folder, not inside it, so runs with different data folders
// share one account.
std::string DefaultCloudDir() {
  // An empty variable counts as unset. With XDG_DATA_HOME=/x the result is /x/deadlane-cloud; with
  // neither variable set, the folder is relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/deadlane-cloud";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/deadlane-cloud";
  return "./deadlane-cloud";
}

// Same search order as the cloud folder: XDG_DATA_HOME, then HOME, then the working directory.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/deadlane";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/deadlane";
  return "./deadlane-data";
}

// "WxH" with both sides from 64 to 8192 pixels.
bool ParseSize(const std::string& text, int* width, int* height) {
  std::size_t x = text.find_first_of("xX");
  // Needs at least one character on both sides of the first x, so "x720" and "1280x" fail here. A
  // second x, as in "1280x720x2", lands in the height and fails the digit test.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto side = [](const std::string& s, int& out) {
    // The length limit comes before std::stoi so that a long run of digits cannot make it throw.
    // Signs and spaces are refused too, since only digits pass.
    if (s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return out >= 64 && out <= 8192;
  };
  int w = 0, h = 0;
  // Both sides are checked before anything is written, so a bad size leaves the caller's values as
  // they were. Null outputs are allowed, which lets the option check below use this function for
  // its verdict alone.
  if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

}  // namespace

std::optional<int> AppOptions::Parse(int argc, char** argv, AppOptions& out) {
  CLI::App app{"Deadlane: a zombie highway shooter"};
  // Defaults must be in place before parsing: CLI11 leaves the field of an absent option
  // untouched, and a later assignment would overwrite what the user gave.
  out.dataDir = DefaultDataDir();
  out.assetRoot = DEADLANE_ASSET_ROOT;
  app.add_flag("--headless", out.headless, "run without a window");
  app.add_flag("--fast", out.fast, "do not pace frames to the wall clock");
  app.add_flag("--autoplay", out.autoplay, "let a pilot play: start the level from the menu, steer, restart");
  app.add_option("--pilot", out.pilot,
                 "how the pilot drives: drive (avoid traffic), crash (into traffic) or steer (drive, and leave the "
                 "menu, pages and ads to the player)")
      ->check(CLI::IsMember({"drive", "crash", "steer"}));
  // The option object is kept because its count tells an explicit --levels from the default. With
  // "--seconds 60" alone the limit becomes 0, while "--seconds 60 --levels 3" keeps 3.
  CLI::Option* levels =
      app.add_option("--levels", out.levels,
                     "level results before an autoplay run ends (default 1; with --seconds, no limit)")
          ->check(CLI::PositiveNumber);
  app.add_option("--seed", out.seed, "seed of the random source (lanes, distances, traffic)");
  app.add_flag("--print-default-config", out.printDefaultConfig,
               "log the two reference configuration documents and exit");
  // The last --seconds counts, so a script's default can be overridden by the arguments after it.
  app.add_option("--seconds", out.seconds, "stop after this many seconds of the engine clock (game time, counting on while paused)")
      ->check(CLI::NonNegativeNumber)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--data-dir", out.dataDir, "persistent data folder");
  app.add_option("--assets", out.assetRoot, "folder that holds assets/");
  app.add_option("--base-data-url", out.baseDataUrl, "address of the per-game configuration document");
  app.add_option("--time-url", out.timeUrl, "address of the server-time endpoint");
  app.add_option("--probe-url", out.probeUrl, "address the connectivity probe requests");
  app.add_option("--app-version", out.appVersion, "version string of the running app");
  app.add_option("--next-scene", out.nextScene, "scene loaded when start-up is over");
  app.add_option("--package-id", out.packageId, "package identifier of the app");
  app.add_flag("--portrait", out.portrait, "the game is played in portrait");
  app.add_option("--language", out.language, "device language (English, French, ...); default: from the locale");
  // Bound as text and split after parsing, because one option fills two fields. The default takes
  // the same path, so it must be a valid size itself.
  std::string window = "1280x720";
  app.add_option("--window", window, "window (and off-screen picture) size WxH")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->check(
      [](const std::string& v) { return ParseSize(v, nullptr, nullptr) ? std::string() : "expected WxH, 64 to 8192 each"; });
  app.add_option("--screenshot", out.screenshot, "write the last frame as a PNG when the run ends");
  // Takes both values of the option as raw text; the number is converted by hand after parsing,
  // since the two parts have different types.
  std::vector<std::string> every;
  app.add_option("--screenshot-every", every, "write a numbered PNG every S seconds of the engine clock (game time, counting on while paused) into DIR")
      ->expected(2)
      ->type_name("S DIR");
  app.add_option("--inject", out.inject, "timed input steps: 'T click X Y; T click-on NAME; T drag X0 Y0 X1 Y1; T key KEY; ...'")
      ->check([](const std::string& v) {
        // The parsed steps are dropped here and only the text is stored; the check makes a bad
        // script stop the run at the command line. For CLI11 an empty string means valid, and any
        // other text is the error message.
        std::string error;
        return InputScript::Parse(v, error) ? std::string() : error;
      });
  app.add_option("--frame-report", out.frameReport, "write the interface elements of the last frame as JSON");
  app.add_option("--dialog-answer", out.dialogAnswer, "answer every native dialog so after a moment (default: leave it open)")
      ->check(CLI::IsMember({"yes", "no"}));
  app.add_option("--installed-app", out.installedApps, "package the native plug-in reports as installed (repeatable)");
  app.add_option("--press-back-at", out.pressBackAt, "press the back key at these seconds of game time (repeatable)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--share-at", out.shareAt, "share the game to Facebook at these seconds of game time (repeatable)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--ad-fill-rate", out.adFillRate, "chance (0 to 1) that an ad load of the desktop network fills")
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--ad-latency", out.adLatency, "real seconds an ad load of the desktop network takes")
      ->check(CLI::Range(0.0, 60.0));
  app.add_option("--store-file", out.storeFile,
                 "the store's catalogue and owned purchases (JSON; default: store.json in the data folder)");
  // Set before its option is added and well before parsing, so --cloud-dir still wins.
  out.cloudDir = DefaultCloudDir();
  app.add_option("--login", out.login, "take the login scene and log in so: guest or facebook")
      ->check(CLI::IsMember({"guest", "facebook"}));
  app.add_option("--scene", out.scene, "scene shown after start-up (LoginScene, MenuScene, GameScene, ...)");
  app.add_option("--facebook-answer", out.facebookAnswer, "answer the Facebook login screen so (default: headless accept, window waits)")
      ->check(CLI::IsMember({"accept", "cancel"}));
  app.add_option("--cloud-dir", out.cloudDir, "the Play Games account's cloud folder (shared by every data folder)");
  app.add_option("--cloud-sync-at", out.cloudSyncAt, "sign in to Play Games and reconcile the cloud save at these seconds of game time")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--creatives-url", out.creativesUrl,
                 "address of the build-time house-ad creatives (default: /creatives/ on the configuration's server)");
  app.add_option("--store-confirm", out.storeConfirm,
                 "how a purchase is confirmed: dialog or at-once (default: a dialog in the window, at once headless)")
      ->check(CLI::IsMember({"dialog", "at-once"}));
  try {
    app.parse(argc, argv);
    // A run bounded by game time plays as many levels as fit in it.
    if (levels->count() == 0 && out.seconds) out.levels = 0;
    // The result needs no test, because the option's check has already accepted a given size.
    ParseSize(window, &out.windowWidth, &out.windowHeight);
    if (!every.empty()) {
      // Receives how many characters std::stod consumed; it stays 0 when the conversion throws,
      // which the test below then rejects.
      std::size_t used = 0;
      double seconds = 0;
      try {
        seconds = std::stod(every[0], &used);
      } catch (...) {
        used = 0;
      }
      // Comparing the consumed length catches trailing text: "0.5s" converts to 0.5 but uses 3 of
      // 4 characters. Writing !(seconds > 0) also refuses NaN, and the upper limit refuses
      // infinity.
      if (used != every[0].size() || !(seconds > 0) || seconds > 1e6 || every[1].empty()) {
        // Thrown inside the outer try, so it is reported in the same way as CLI11's own errors.
        throw CLI::ValidationError("--screenshot-every", "expected a positive number of seconds and a folder");
      }
      out.screenshotEvery = seconds;
      out.screenshotDir = every[1];
    }
  } catch (const CLI::ParseError& e) {
    // A request for help arrives here as well, since CLI11 throws for it; exit() prints the help
    // or the error and returns the matching code, 0 for help. The options may already be partly
    // filled at this point, so the caller should not use them.
    return app.exit(e);
  }
  return std::nullopt;
}
