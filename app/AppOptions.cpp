#include "app/AppOptions.h"

#include <cstdlib>

#include <CLI/CLI.hpp>

namespace {

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/deadlane";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/deadlane";
  return "./deadlane-data";
}

}  // namespace

std::optional<int> AppOptions::Parse(int argc, char** argv, AppOptions& out) {
  CLI::App app{"Deadlane: a zombie highway shooter"};
  out.dataDir = DefaultDataDir();
  out.assetRoot = DEADLANE_ASSET_ROOT;
  app.add_flag("--headless", out.headless, "run without a window");
  app.add_flag("--fast", out.fast, "do not pace frames to the wall clock");
  app.add_flag("--autoplay", out.autoplay, "let a pilot play: start the level from the menu, steer, restart");
  app.add_option("--pilot", out.pilot, "how the pilot drives: drive (avoid traffic) or crash (into traffic)")
      ->check(CLI::IsMember({"drive", "crash"}));
  app.add_option("--levels", out.levels, "level results before an autoplay run ends")->check(CLI::PositiveNumber);
  app.add_option("--seed", out.seed, "seed of the random source (lanes, distances, traffic)");
  app.add_flag("--print-default-config", out.printDefaultConfig,
               "log the two reference configuration documents and exit");
  app.add_option("--seconds", out.seconds, "stop after this many seconds of game time")->check(CLI::NonNegativeNumber);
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
  app.add_option("--dialog-answer", out.dialogAnswer, "answer every native dialog so after a moment (default: leave it open)")
      ->check(CLI::IsMember({"yes", "no"}));
  app.add_option("--installed-app", out.installedApps, "package the native plug-in reports as installed (repeatable)");
  app.add_option("--press-back-at", out.pressBackAt, "press the back key at these seconds of game time (repeatable)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--share-at", out.shareAt, "share the game to Facebook at these seconds of game time (repeatable)")
      ->check(CLI::NonNegativeNumber);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return std::nullopt;
}
