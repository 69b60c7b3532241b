/*
 * Appends each trigger name to one history vector that the queries read. At 256 entries the oldest
 * 128 go before the new one is added, leaving 129, so counts cover only the kept part.
 */
#include "engine/Animator.h"

#include <algorithm>

namespace engine {

void Animator::SetTrigger(const std::string& name) {
  // A long run keeps only the recent past.
  if (triggers_.size() >= 256) triggers_.erase(triggers_.begin(), triggers_.begin() + 128);
  triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
  if (!triggers_.empty() && triggers_.back() == name) triggers_.pop_back();
}

const std::string& Animator::lastTrigger() const {
  static const std::string none;
  return triggers_.empty() ? none : triggers_.back();
}

int Animator::TriggerCount(const std::string& name) const {
  return static_cast<int>(std::count(triggers_.begin(), triggers_.end(), name));
}

}  // namespace engine
