#pragma once
// A device clock the test moves by hand: real seconds since start-up, the UTC reading and the
// zone offset are whatever the test set, so nothing depends on the machine's clock or zone.

#include <memory>

#include "engine/DeviceClock.h"

namespace testsupport {

class SteppedClock final : public engine::DeviceClock {
 public:
  double seconds = 0;           // real seconds since start-up
  engine::DateTime utcAtStart;  // the UTC reading when seconds was 0
  double offsetSeconds = 0;

  double SecondsSinceStartup() const override { return seconds; }
  engine::DateTime UtcNow() const override { return utcAtStart.AddSeconds(seconds); }
  double UtcOffsetSeconds() const override { return offsetSeconds; }

  // Puts a new clock in use and returns it for the test to step.
  static std::shared_ptr<SteppedClock> Install(engine::DateTime utcAtStart, double offsetSeconds = 0) {
    auto clock = std::make_shared<SteppedClock>();
    clock->utcAtStart = utcAtStart;
    clock->offsetSeconds = offsetSeconds;
    engine::DeviceClock::Set(clock);
    return clock;
  }
};

}  // namespace testsupport
