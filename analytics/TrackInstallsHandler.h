#pragma once
// The one-time install counter: asks the publisher's server to count this install once, and
// remembers in the preference store that it did. The start-up does not run it.

#include <cstddef>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

class TrackInstallsHandler : public engine::Component {
 public:
  static TrackInstallsHandler* Instance;
  static constexpr const char* kCountedKey = "CountIncreasedOnInstall";
  static constexpr const char* kCountPath = "/gamedownload/installcount.php?gamesid=";
  // The counter's answer is not read; a small cap keeps a huge one from costing memory.
  static constexpr std::size_t kMaxAnswerBytes = 4096;

  bool isInitialized = false;
  // The publisher's server base address, a setting of the start-up scene.
  std::string TrackServer;
  // Seconds the count request may take before it counts as failed.
  double requestTimeoutSeconds = 10.0;

  void Awake() override;
  void OnDestroy() override;

  // A routine for this handler to run (StartCoroutine(Initialize())): nothing when this
  // install was counted already; otherwise one GET of the counter, the answer logged, and on
  // success "Increased" stored under kCountedKey and saved at once. Ends with isInitialized
  // set, unless it had nothing to do.
  engine::Routine Initialize();

  // The counter's address for this app: TrackServer, the count path and the package
  // identifier, escaped so that it stays one query value.
  std::string CountURL() const;
};
