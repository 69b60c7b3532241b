/*
 * Reads monotonic time, UTC and the zone offset from the operating system, unless Set has put
 * another clock in the shared slot, which Current looks at on every call.
 */
#include "engine/DeviceClock.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {

// Taken when the program's statics are set up, before any scene exists.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

class SystemClock final : public DeviceClock {
 public:
  double SecondsSinceStartup() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kProcessStart).count();
  }
  DateTime UtcNow() const override { return DateTime::UtcNow(); }
  double UtcOffsetSeconds() const override {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<double>(local.tm_gmtoff);
  }
};

std::shared_ptr<const DeviceClock>& Slot() {
  static std::shared_ptr<const DeviceClock> slot;
  return slot;
}

}  // namespace

const DeviceClock& DeviceClock::System() {
  static const SystemClock clock;
  return clock;
}

const DeviceClock& DeviceClock::Current() {
  const auto& set = Slot();
  return set ? *set : System();
}

// Replacing a clock may free the former one, so a reference from Current must not be kept across
// this call. Null brings the system clock back.
void DeviceClock::Set(std::shared_ptr<const DeviceClock> clock) { Slot() = std::move(clock); }

}  // namespace engine
