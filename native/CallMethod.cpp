#include "native/CallMethod.h"

#include "engine/Log.h"
#include "native/StackManager.h"

void CallMethod::PopStaleTop() {
  engine::Log::Warning("back key: the page of the top entry is gone; the entry is removed");
  if (::StackManager* stack = StackManager::OfBridge()) stack->PopTop();
}
