#pragma once
// Raises a non-fatal error for the crash reporter on its first frame and every 61 frames
// after, so an integrator can see reports arrive.

#include "engine/Component.h"

class CrashlyticsTester : public engine::Component {
 public:
  static constexpr const char* kMessage = "test exception please ignore";

  int updatesBeforeException = 0;
  int exceptionsRaised = 0;

  void Start() override;
  void Update() override;
};
