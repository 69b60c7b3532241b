/*
 * Returns the clock to its starting values, leaving fixedDeltaTime_ as it is.
 */
#include "engine/Time.h"

namespace engine {

void Time::Reset() {
  time_ = 0;
  deltaTime_ = 0;
  unscaledTime_ = 0;
  unscaledDeltaTime_ = 0;
  realtime_ = 0;
  fixedTime_ = 0;
  timeScale_ = 1.0f;
  frameCount_ = 0;
}

}  // namespace engine
