#pragma once
// The program's command line: build-time settings of the scenes can be overridden here.

#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"

// How the autoplay pilot drives: around traffic, into it, or only the car (menus, pages and ads
// are left to the player).
enum class PilotMode { Drive, Crash, Steer };
// The login a headless player takes through the login scene.
enum class LoginChoice { None, Guest, Facebook };
// How the desktop Facebook login screen answers; Default: a run without a player accepts.
enum class FacebookAnswer { Default, Accept, Cancel };
// How the desktop store confirms a purchase; Default: a dialog in the window, at once headless.
enum class StoreConfirm { Default, Dialog, AtOnce };
// How the native plug-in answers every dialog after a moment; None: the dialogs stay open.
enum class DialogAnswer { None, Yes, No };

struct AppOptions {
  bool headless = false;
  bool fast = false;
  bool printDefaultConfig = false;
  bool autoplay = false;  // a pilot drives: starts the level, steers, restarts
  PilotMode pilot = PilotMode::Drive;
  unsigned seed = 0;              // the random source's seed
  int levels = 1;                 // level results before an autoplay run ends (0: no limit)
  std::optional<double> seconds;  // stop after this much game time
  std::string dataDir;            // persistent data folder
  std::string assetRoot;          // the folder that holds assets/
  std::string baseDataUrl = "http://127.0.0.1:8765/config/deadlane.json";
  std::string timeUrl = "http://127.0.0.1:8765/time.php";
  std::string probeUrl = "http://127.0.0.1:8765/";
  std::string appVersion = DEADLANE_APP_VERSION;
  std::string nextScene = "MainMenu";
  std::string packageId = "com.deadlane.highway";
  bool portrait = false;
  bool mute = false;     // no sound for the run, whatever the volumes say
  std::string language;  // the device language; empty: from the locale
  // Pictures and the window.
  int windowWidth = 1280;
  int windowHeight = 720;
  bool windowGiven = false;    // --window was given: its size wins over the remembered window
  bool fullscreen = false;     // start in full screen (the remembered choice counts too)
  std::string screenshot;      // PNG of the last frame, written when the run ends
  double screenshotEvery = 0;  // seconds of the engine clock between numbered PNGs (0: none)
  std::string screenshotDir;
  std::string inject;       // timed input steps (see InputScript)
  std::string frameReport;  // JSON list of the interface elements the last frame drew
  // What draws the window: "gl", "software", or empty for OpenGL when a context can be made.
  // Runs without a window always draw with the software renderer.
  std::string renderer;

  bool wantsPictures() const { return !screenshot.empty() || screenshotEvery > 0 || !frameReport.empty(); }
  DialogAnswer dialogAnswer = DialogAnswer::None;
  // Package identifiers the native plug-in reports as installed.
  std::vector<std::string> installedApps;
  // Headless script: seconds of game time at which the back key is pressed, and at which
  // the game is shared to Facebook.
  std::vector<double> pressBackAt;
  std::vector<double> shareAt;
  // The desktop ad network: the chance a load fills, and the real seconds a load takes.
  double adFillRate = 1.0;
  double adLatency = 0.3;
  // The desktop store's catalogue and owned purchases; empty: "store.json" in the data folder.
  std::string storeFile;
  // Where the build-time house-ad creatives are fetched from; empty: "/creatives/" on the
  // configuration document's server.
  std::string creativesUrl;

  // Social and sign-in.
  LoginChoice login = LoginChoice::None;
  std::string scene;        // the first scene after start-up instead of nextScene
  std::string quitAtScene;  // the run ends once this scene's first frame is drawn; empty: never
  FacebookAnswer facebookAnswer = FacebookAnswer::Default;
  std::string cloudDir;               // the Play Games account's cloud folder, shared by "devices"
  std::optional<double> cloudSyncAt;  // seconds of game time at which the cloud save is reconciled

  StoreConfirm storeConfirm = StoreConfirm::Default;

  // The lowest level the console and the log file show.
  engine::LogLevel logLevel = engine::LogLevel::Info;

  // The exit code of every usage error (an unknown option, a value out of range or not in its
  // list); a run that failed ends with 1.
  static constexpr int kUsageError = 2;

  // Fills the options from argv; on --help or an error returns the exit code to end with.
  static std::optional<int> Parse(int argc, char** argv, AppOptions& out);
};
