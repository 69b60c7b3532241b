/*
 * Keeps a process-wide list of hook pointers, which it does not own: each hook adds itself when
 * constructed and removes itself when destroyed. One mutex guards the list, both for these changes
 * and for the queries that walk it.
 */
#include "engine/Hook.h"

#include <algorithm>
#include <mutex>

#include "engine/Log.h"

namespace engine {

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<HookBase*> hooks;
};

// Constructed by the first hook, so it outlives every hook of static storage.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

HookBase::HookBase(std::string_view name) : name_(name) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.hooks.push_back(this);
}

HookBase::~HookBase() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::erase(r.hooks, this);
}

void HookBase::ReportUnconnected() const {
  // The exchange returns the old value, so of several threads missing at once only one logs.
  if (warned_.exchange(true, std::memory_order_relaxed)) return;
  Log::Warning("hook " + name_ + " is not connected: call skipped");
}

std::vector<std::string> Hooks::Unconnected() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  for (const HookBase* hook : r.hooks) {
    if (!hook->Connected()) names.push_back(hook->Name());
  }
  return names;
}

std::vector<std::string> Hooks::All() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> names;
  for (const HookBase* hook : r.hooks) names.push_back(hook->Name());
  return names;
}

void Hooks::DisconnectAll() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // Disconnecting does not rearm the warning: a hook that has already warned stays silent until
  // Connect is called.
  for (HookBase* hook : r.hooks) hook->Disconnect();
}

}  // namespace engine
