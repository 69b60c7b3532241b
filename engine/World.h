#pragma once
// The engine's internal state: scenes, live components, routines, delayed calls, pending work.
// Only engine sources include this header.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Weak.h"

namespace engine::detail {

struct RoutineEntry {
  Weak<Component> owner;
  Component* ownerRaw = nullptr;
  Routine::Handle handle;
  RoutineId id = 0;
  bool running = false;
  bool stop = false;
  bool finished = false;
};

struct InvokeEntry {
  Weak<Component> owner;
  std::string name;
  double time = 0;
  float repeat = 0;
  std::function<void()> call;
  bool cancelled = false;
};

struct DelayedDestroy {
  Weak<GameObject> object;
  double time = 0;
};

struct World {
  std::vector<SceneDefinition> buildOrder;
  std::unique_ptr<Scene> persistent;
  std::unique_ptr<Scene> active;
  Scene* building = nullptr;
  std::vector<int> pendingLoads;
  std::vector<std::shared_ptr<AsyncOperation>> asyncLoads;

  // Live components: all of them, and those that override each per-frame hook.
  // Components that leave keep their slot, empty, until enough slots are empty to be worth a
  // pass that closes them up (a pass touches every component after the first gap).
  struct LiveList {
    std::vector<Component*> items;
    std::size_t holes = 0;
    std::size_t firstHole = 0;  // meaningful while holes > 0
  };
  LiveList live[4];
  int iterating = 0;
  // Components waiting for Start, in the order they went live. Plain pointers: an entry is
  // cleared when its component's lifetime ends (each component knows its slot), so the list
  // costs no lifetime token per entry, which a frame that wakes a whole pool adds by the
  // ten thousand.
  std::vector<Component*> pendingStart;

  std::vector<std::unique_ptr<RoutineEntry>> routines;
  RoutineId nextRoutineId = 1;
  std::vector<InvokeEntry> invokes;

  std::vector<Weak<GameObject>> destroyObjects;
  std::vector<Weak<Component>> destroyComponents;
  std::vector<DelayedDestroy> delayedDestroys;

  std::uint64_t nextObjectId = 1;
  double fixedAccumulator = 0;

  Event<Scene&> sceneLoaded;
  Event<Scene&> sceneUnloaded;
  Event<> fixedStep;
  Event<> beforeUpdate;
  Event<> lateFrame;
  Event<> endOfFrame;
  Event<> reset;
};

World& W();

// Calls fn for every component live when the round began; components that leave meanwhile
// are skipped, those that join wait for the next round.
template <class Fn>
void ForEachLive(ComponentHook hook, Fn&& fn) {
  World& w = W();
  auto& items = w.live[hook].items;
  ++w.iterating;
  const std::size_t n = items.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Component* c = items[i]) fn(*c);
  }
  --w.iterating;
}

}  // namespace engine::detail
