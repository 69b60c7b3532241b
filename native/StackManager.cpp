#include "native/StackManager.h"

#include "engine/Log.h"
#include "native/VantorLibHandler_Vantor.h"

void StackManager::Awake() {
  pages.clear();
  if (!VantorLibHandler_Vantor::Instance) {
    engine::Log::Error("back stack: no native bridge has woken to attach to");
    return;
  }
  VantorLibHandler_Vantor::Instance->StackManager = this;
}

void StackManager::OnDestroy() { pages.clear(); }

StackManager* StackManager::OfBridge() {
  return VantorLibHandler_Vantor::Instance ? VantorLibHandler_Vantor::Instance->StackManager.Get() : nullptr;
}

void StackManager::Append(std::shared_ptr<CallMethod> entry) {
  if (entry) pages.push_back(std::move(entry));
}

void StackManager::PopTop() {
  if (!pages.empty()) pages.pop_back();
}

std::shared_ptr<CallMethod> StackManager::Top() const { return pages.empty() ? nullptr : pages.back(); }
