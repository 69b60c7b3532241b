#pragma once
// An animation controller: receives named triggers and keeps them in order, so the state an
// actor is shown in can be read back (and tested) without a renderer.

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Animator : public Component {
 public:
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);

  // Every trigger received, oldest first.
  const std::vector<std::string>& triggers() const { return triggers_; }
  // The last trigger received ("" before any).
  const std::string& lastTrigger() const;
  int TriggerCount(const std::string& name) const;
  void ClearHistory() { triggers_.clear(); }

 private:
  std::vector<std::string> triggers_;
};

}  // namespace engine
