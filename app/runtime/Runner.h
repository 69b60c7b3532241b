#pragma once
// Runs the game: configures the application, loads the start-up scene and steps frames
// until the game time is up or the app quits; headless runs end with a one-line summary.

#include <string>

#include "app/runtime/AppOptions.h"

class FrontEnd;

class Runner {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  // The log file in the data folder; the previous one is "deadlane.1.log".
  static constexpr const char* kLogFileName = "deadlane.log";
  // Exit codes of the program: 0 a run that went well, 1 a run that failed, 2 a usage error,
  // 3 the data folder is in use by another game, 4 the data folder cannot be created or
  // written.
  static constexpr int kExitFailed = 1;
  static constexpr int kExitDataFolderInUse = 3;
  static constexpr int kExitDataFolderUnusable = 4;

  // Sets up the application facts and the scenes from the options.
  static void Configure(const AppOptions& options);
  // Steps frames; returns when the time is up, the app asked to quit or the window closed.
  // The front end (when there is one) takes input before each frame and draws after it.
  static void Loop(const AppOptions& options, FrontEnd* front = nullptr);
  // The JSON object printed as the last line of a headless run.
  static std::string Summary();
  // The whole program: takes the data folder (or ends at once when another game has it or it
  // cannot be written), runs and prints the summary.
  static int Main(const AppOptions& options);
};
