#pragma once
// The device's own clocks, for the few readings that mean real time or the device's date:
// real seconds since the app started on a monotonic clock (not the engine's stepped frame
// clock, which runs ahead of the wall clock in unpaced runs and behind it when frames are
// slow), and the calendar time in UTC with the device's zone offset. Tests put a clock they
// step in its place.

#include <memory>

#include "engine/DateTime.h"

namespace engine {

class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  // Real seconds since the app started; never goes back.
  virtual double SecondsSinceStartup() const = 0;
  virtual DateTime UtcNow() const = 0;
  // The device's time zone offset from UTC at this moment, in seconds (+50400 in a +14 zone).
  virtual double UtcOffsetSeconds() const = 0;

  // The device's local date and time.
  DateTime LocalNow() const { return UtcNow().AddSeconds(UtcOffsetSeconds()); }

  // The clock in use: the system's unless one was set; Engine::Reset puts the system's back.
  static const DeviceClock& Current();
  static void Set(std::shared_ptr<const DeviceClock> clock);
  static const DeviceClock& System();
};

}  // namespace engine
