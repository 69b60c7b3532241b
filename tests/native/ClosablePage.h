#pragma once
// A closable page for the back-stack tests: pushes its entry when shown, pops it and hides when
// closed, and counts its closings.

#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "native/CallMethod.h"
#include "native/StackManager.h"

class ClosablePage : public engine::Component {
 public:
  std::shared_ptr<CallMethod> callMethod;
  int closed = 0;
  void OnEnable() override {
    if (auto* stack = StackManager::OfBridge()) {
      stack->PushOnce(callMethod, [this] { return CallMethod::ForPage(*this, &ClosablePage::Close); });
    }
  }
  void Close() {
    ++closed;
    if (auto* stack = StackManager::OfBridge()) stack->PopTop();
    gameObject().SetActive(false);
  }
};
