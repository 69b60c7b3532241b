#pragma once
// The start-up connectivity probe: one secure GET of an always-available page, given up after
// ten seconds of game time.

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

class InternetHandler : public engine::Component {
 public:
  static InternetHandler* Instance;

  float timeOut = 10.0f;
  float timer = 0;
  bool failed = false;
  // The probe address: the root page of a large, always-available web site.
  std::string probeURL = "http://127.0.0.1:8765/";

  void Awake() override;
  void OnDestroy() override;

  // Ends by calling action exactly once: true when the probe request completed without error.
  engine::Routine CheckInternetConnection(std::function<void(bool)> action);
};
