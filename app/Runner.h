#pragma once
// Runs the game: configures the application, loads the start-up scene and steps frames
// until the game time is up or the app quits; headless runs end with a one-line summary.

#include <string>

#include "app/AppOptions.h"

class FrontEnd;

class Runner {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  // The log file in the data folder; the previous one is "deadlane.1.log".
  static constexpr const char* kLogFileName = "deadlane.log";

  // Sets up the application facts and the scenes from the options.
  static void Configure(const AppOptions& options);
  // Steps frames; returns when the time is up, the app asked to quit or the window closed.
  // The front end (when there is one) takes input before each frame and draws after it.
  static void Loop(const AppOptions& options, FrontEnd* front = nullptr);
  // The JSON object printed as the last line of a headless run.
  static std::string Summary();
  static int Main(const AppOptions& options);
};
