#include "engine/Engine.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/World.h"

namespace engine {
namespace detail {

World& W() {
  static World world;
  return world;
}

}  // namespace detail

void Engine::CompactLive() {
  detail::World& w = detail::W();
  // Moving entries during a walk would make it skip components or meet them twice.
  if (w.iterating > 0) return;
  for (int hook = 0; hook < 4; ++hook) {
    auto& list = w.live[hook];
    // Iteration skips empty slots, so closing them up can wait until they are a fair share.
    if (list.holes == 0 || (list.holes < 64 && list.holes * 8 < list.items.size())) continue;
    // Everything below the first hole is already packed and its indices are right. From there on
    // components slide down in their old order, and each liveIndex_ must follow, since MakeDead
    // finds the slot by it.
    std::size_t out = list.firstHole;
    for (std::size_t i = list.firstHole; i < list.items.size(); ++i) {
      if (Component* c = list.items[i]) {
        c->liveIndex_[hook] = static_cast<std::uint32_t>(out);
        list.items[out++] = c;
      }
    }
    list.items.resize(out);
    list.holes = 0;
  }
}

using detail::W;

void Engine::RunStarts() {
  auto& w = W();
  // Start may create objects whose Start also belongs to this frame: they join the end of the
  // list and are reached in this same pass. Entries of components destroyed meanwhile are
  // cleared in place, so the list is read afresh at every step.
  for (std::size_t i = 0; i < w.pendingStart.size(); ++i) {
    Component* c = w.pendingStart[i];
    if (!c) continue;
    // The entry is emptied before Start runs, so nothing done inside Start can find the component
    // still queued.
    w.pendingStart[i] = nullptr;
    c->startSlot_ = Component::kNoStartSlot;
    // A component that is not live at its turn loses its entry without starting; MakeLive queues
    // it again when it next wakes.
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    c->Start();
  }
  w.pendingStart.clear();
}

// Blanks the entry instead of erasing it: erasing would shift later entries away from their
// startSlot_ and upset the index loop in RunStarts.
void Engine::ForgetPendingStart(Component& c) {
  auto& list = W().pendingStart;
  const std::size_t at = c.startSlot_;
  if (at < list.size() && list[at] == &c) list[at] = nullptr;
  c.startSlot_ = Component::kNoStartSlot;
}

void Engine::Frame(float dt) {
  auto& w = W();
  if (dt < 0) dt = 0;
  Time::frameCount_++;
  Time::unscaledDeltaTime_ = dt;
  Time::unscaledTime_ += dt;
  Time::realtime_ += dt;
  // A paused app's game stands still (on a phone it gets no frames at all); real time goes on.
  float scaled = Application::isPaused() ? 0.0f : std::min(dt, Time::maximumDeltaTime) * Time::timeScale_;

  RunStarts();

  // Fixed steps: as many as the scaled time calls for.
  w.fixedAccumulator += scaled;
  const float fixedDt = Time::fixedDeltaTime_;
  while (w.fixedAccumulator >= fixedDt - 1e-7) {
    w.fixedAccumulator -= fixedDt;
    Time::fixedTime_ += fixedDt;
    Time::deltaTime_ = fixedDt;
    detail::ForEachLive(kHookFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    w.fixedStep.Invoke();
    CompactLive();
  }

  Time::deltaTime_ = scaled;
  Time::time_ += scaled;

  w.beforeUpdate.Invoke();
  detail::ForEachLive(kHookUpdate, [](Component& c) { c.Update(); });
  CompactLive();
  RunRoutines();
  RunInvokes();
  detail::ForEachLive(kHookLateUpdate, [](Component& c) { c.LateUpdate(); });
  CompactLive();
  w.lateFrame.Invoke();

  FlushDestroyed();
  SceneManager::ProcessLoads();
  w.endOfFrame.Invoke();
  CompactLive();
  PlayerPrefs::Update();
  Log::Tick();
}

void Engine::RunFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Frame(dt);
}

void Engine::RunFor(float seconds, float dt) {
  // The 1e-6 taken off the end keeps rounding from adding a frame: one second at a dt of 0.25 is
  // meant to take four.
  double end = Time::realtimeSinceStartup() + seconds - 1e-6;
  while (Time::realtimeSinceStartup() < end) Frame(dt);
}

void Engine::Pause(bool paused) {
  detail::ForEachLive(kHookAll, [paused](Component& c) { c.OnApplicationPause(paused); });
  CompactLive();
  // Saving comes after the hooks so that preferences they write on pausing are included.
  if (paused) PlayerPrefs::Save();
}

void Engine::Focus(bool focused) {
  detail::ForEachLive(kHookAll, [focused](Component& c) { c.OnApplicationFocus(focused); });
  CompactLive();
}

void Engine::Quit() {
  detail::ForEachLive(kHookAll, [](Component& c) { c.OnApplicationQuit(); });
  CompactLive();
  PlayerPrefs::Save();
}

Event<>& Engine::OnFixedStep() { return W().fixedStep; }
Event<>& Engine::OnBeforeUpdate() { return W().beforeUpdate; }
Event<>& Engine::OnLateFrame() { return W().lateFrame; }
Event<>& Engine::OnEndOfFrame() { return W().endOfFrame; }
Event<>& Engine::OnReset() { return W().reset; }

std::size_t Engine::LiveComponentCount() {
  std::size_t n = 0;
  for (auto* c : W().live[kHookAll].items) n += c ? 1 : 0;
  return n;
}

namespace {

// Components that exist, per live list they may join (trivially destructible, so components
// that go while the program's statics do still find it).
std::size_t attachedCount[4] = {0, 0, 0, 0};

template <class T>
void ReserveFor(std::vector<T>& list, std::size_t n) {
  // Growth at least doubles: a capacity of 100 asked for 101 becomes 200, so attaching components
  // one by one does not reallocate each time.
  if (list.capacity() < n) list.reserve(std::max(n, list.capacity() * 2));
}

}  // namespace

bool Engine::JoinsList(const Component& c, int hook) { return hook == kHookAll || (c.hooks_ & (1u << hook)) != 0; }

// Makes room when a component is attached, which spares MakeLive most reallocations. Blanked slots
// also take up room, so a list can still outgrow the count.
void Engine::ComponentAttached(const Component& c) {
  auto& w = W();
  for (int hook = 0; hook < 4; ++hook) {
    if (JoinsList(c, hook)) ReserveFor(w.live[hook].items, ++attachedCount[hook]);
  }
  ReserveFor(w.pendingStart, attachedCount[kHookAll]);
}

void Engine::ComponentDetached(const Component& c) {
  for (int hook = 0; hook < 4; ++hook) {
    // The same lists must be counted down as were counted up, so hooks_ has to be unchanged since
    // ComponentAttached.
    if (JoinsList(c, hook) && attachedCount[hook] > 0) --attachedCount[hook];
  }
}

void Engine::MakeLive(Component& c) {
  auto& w = W();
  if (c.live_) return;
  c.live_ = true;
  for (int hook = 0; hook < 4; ++hook) {
    if (!JoinsList(c, hook)) continue;
    c.liveIndex_[hook] = static_cast<std::uint32_t>(w.live[hook].items.size());
    w.live[hook].items.push_back(&c);
  }
  // A component that went dead and live again before its Start still has its entry, and startSlot_
  // keeps it from being queued twice.
  if (!c.started_ && c.startSlot_ == Component::kNoStartSlot) {
    c.startSlot_ = static_cast<std::uint32_t>(w.pendingStart.size());
    w.pendingStart.push_back(&c);
  }
  // The hook comes last because it may switch the component off again; MakeDead then finds every
  // slot and index already in place.
  c.OnEnable();
}

void Engine::MakeDead(Component& c) {
  auto& w = W();
  if (!c.live_) return;
  c.live_ = false;
  for (int hook = 0; hook < 4; ++hook) {
    auto& list = w.live[hook];
    std::size_t at = c.liveIndex_[hook];
    // The index means nothing for a list the component never joined, so the pointer in the slot
    // decides whether it is there.
    if (at < list.items.size() && list.items[at] == &c) {
      list.items[at] = nullptr;
      // firstHole stays the lowest gap, since CompactLive leaves everything below it untouched.
      // With no holes its old value is stale and is overwritten.
      if (list.holes == 0 || at < list.firstHole) list.firstHole = at;
      ++list.holes;
    }
  }
  c.OnDisable();
}

namespace {

// Calls f for each child the transform has now. Awake, OnEnable and OnDisable may re-parent
// children, so the walk goes over a copy; the usual few are copied to the stack rather than
// to a fresh list per object, which a pool waking all its objects at once made by the
// thousand.
template <class F>
void ForEachChildNow(const Transform& transform, F&& f) {
  // The copies are raw pointers, so f must not free a child that is still to be visited. Children
  // added during the walk are not reached.
  const std::vector<Transform*>& children = transform.children();
  constexpr std::size_t kOnStack = 8;
  if (children.size() > kOnStack) {
    const std::vector<Transform*> copy(children);
    for (Transform* child : copy) f(*child);
    return;
  }
  Transform* copy[kOnStack];
  const std::size_t n = children.size();
  std::copy(children.begin(), children.end(), copy);
  for (std::size_t i = 0; i < n; ++i) f(*copy[i]);
}

}  // namespace

void Engine::ActivateHierarchy(GameObject& object) {
  if (!object.activeSelf_ || object.destroyRequested_) return;
  object.awake_ = true;
  // Index loop: Awake may add components, which wake on their own.
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroyRequested_) continue;
    // Awake runs once in a component's life, even if it is disabled; later activations go straight
    // to the test below.
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
    }
    // Awake may have disabled the component, asked for its destruction or switched the object off,
    // so everything is tested again after it.
    if (c.enabled_ && !c.live_ && !c.destroyRequested_ && object.activeInHierarchy()) MakeLive(c);
  }
  ForEachChildNow(object.transform_, [](Transform& child) { ActivateHierarchy(child.gameObject()); });
}

void Engine::DeactivateHierarchy(GameObject& object) {
  for (auto& c : object.components_) {
    if (c->live_) MakeDead(*c);
    // Routines are stopped for components that were already disabled too, not just for those that
    // MakeDead has silenced.
    StopRoutinesOf(*c);
  }
  ForEachChildNow(object.transform_, [](Transform& child) { DeactivateHierarchy(child.gameObject()); });
}

void Engine::StopRoutinesOf(Component& c) {
  for (auto& entry : W().routines) {
    if (!entry || entry->finished || entry->ownerRaw != &c) continue;
    // A coroutine that is executing cannot have its frame destroyed from within. It is flagged
    // instead, and RunRoutines destroys it when Step returns.
    if (entry->running) {
      entry->stop = true;
    } else {
      entry->handle.destroy();
      entry->finished = true;
    }
  }
}

void Engine::RunRoutines() {
  auto& w = W();
  if (w.routines.empty()) return;
  // Routines started during this pass lie past n and get their first step here in a later pass.
  const std::size_t n = w.routines.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A step may start routines and move the list, but the entry itself is allocated separately,
    // so this pointer stays good.
    detail::RoutineEntry* e = w.routines[i].get();
    if (e->finished) continue;
    if (e->stop || !e->owner.Get()) {
      e->handle.destroy();
      e->finished = true;
      continue;
    }
    if (!Routine::Ready(e->handle.promise())) continue;
    e->running = true;
    Routine::Step(e->handle);
    e->running = false;
    if (e->handle.promise().done || e->stop) {
      e->handle.destroy();
      e->finished = true;
    }
  }
  // Finished entries are removed only after the loop, which keeps its indices valid.
  std::erase_if(w.routines, [](const auto& e) { return e->finished; });
}

void Engine::RunInvokes() {
  auto& w = W();
  if (w.invokes.empty()) return;
  const std::size_t n = w.invokes.size();
  const double now = Time::timeAsDouble();
  for (std::size_t i = 0; i < n; ++i) {
    if (w.invokes[i].cancelled) continue;
    if (!w.invokes[i].owner.Get()) {
      w.invokes[i].cancelled = true;
      continue;
    }
    if (now < w.invokes[i].time - 1e-6) continue;
    auto call = w.invokes[i].call;  // the call may add invokes and move the list
    if (w.invokes[i].repeat > 0) {
      // The next time counts from the due time, not from now, so a late frame causes no drift. At
      // most one call is made per pass: due at 0.1 with a repeat of 0.1, a pass at 0.25 calls once
      // and leaves 0.2 for the next.
      w.invokes[i].time += w.invokes[i].repeat;
    } else {
      w.invokes[i].cancelled = true;
    }
    if (call) call();
  }
  std::erase_if(w.invokes, [](const auto& e) { return e.cancelled; });
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.live_) MakeDead(c);
  StopRoutinesOf(c);
  // A component whose Awake never ran gets no OnDestroy.
  if (c.awoken_) c.OnDestroy();
  ForgetPendingStart(c);
  c.EndLifetime();
  // The owner is fetched before the erase below, after which c must not be touched.
  GameObject& owner = *c.owner_;
  auto& comps = owner.components_;
  auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
  if (it != comps.end()) comps.erase(it);
  owner.ComponentsChanged();
}

void Engine::DestroyObjectNow(GameObject& object) {
  Scene* scene = object.scene_;
  // Disabling comes first, while the hierarchy is still whole and every object can reach its
  // parent and children.
  if (object.activeInHierarchy() && object.awake_) DeactivateHierarchy(object);
  // Collect the hierarchy first: OnDestroy hooks must not see half-removed children.
  std::vector<GameObject*> doomed;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    doomed.push_back(g);
    for (Transform* child : g->transform_.children()) stack.push_back(&child->gameObject());
  }
  // Every object is marked and silenced before any OnDestroy runs, so no hook finds a sibling or
  // child still live.
  for (GameObject* g : doomed) {
    g->destroyRequested_ = true;
    g->ComponentsChanged();
    for (auto& c : g->components_) {
      c->destroyRequested_ = true;
      if (c->live_) MakeDead(*c);
      StopRoutinesOf(*c);
    }
  }
  for (GameObject* g : doomed) {
    for (auto& c : g->components_) {
      if (c->awoken_) c->OnDestroy();
      ForgetPendingStart(*c);
      c->EndLifetime();
    }
    g->EndLifetime();
  }
  // Only the top object is unlinked from a parent; the links further down disappear with the
  // objects at both ends.
  if (Transform* parent = object.transform_.parent()) parent->DetachChild(&object.transform_);
  object.transform_.parent_ = nullptr;
  if (scene) {
    auto& objs = scene->objects_;
    std::erase_if(objs, [&](const std::unique_ptr<GameObject>& p) {
      return std::find(doomed.begin(), doomed.end(), p.get()) != doomed.end();
    });
  }
}

void Engine::DestroySceneObjectsNow(Scene& scene) {
  auto& objects = scene.objects_;
  // Destruction hooks may add objects to the scene; they go in a later round.
  while (!objects.empty()) {
    // The roots are gathered first because OnDisable may add objects, which could move the list
    // being walked.
    std::vector<GameObject*> roots;
    for (auto& o : objects) {
      if (!o->transform_.parent()) roots.push_back(o.get());
    }
    for (GameObject* root : roots) {
      if (!root->destroyRequested_ && root->activeInHierarchy() && root->awake_) DeactivateHierarchy(*root);
    }
    // Fixes this round's share: objects added by the hooks land behind the first n and wait for
    // the next round. Indexing stays valid even if the list moves.
    const std::size_t n = objects.size();
    for (std::size_t i = 0; i < n; ++i) {
      GameObject& g = *objects[i];
      g.destroyRequested_ = true;
      g.ComponentsChanged();
      for (auto& c : g.components_) {
        c->destroyRequested_ = true;
        if (c->live_) MakeDead(*c);
        StopRoutinesOf(*c);
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      GameObject& g = *objects[i];
      for (auto& c : g.components_) {
        if (c->awoken_) c->OnDestroy();
        ForgetPendingStart(*c);
        c->EndLifetime();
      }
      g.EndLifetime();
    }
    // The whole hierarchy goes together: unlink it first so no object reaches a freed one.
    std::vector<std::unique_ptr<GameObject>> doomed(
        std::make_move_iterator(objects.begin()),
        std::make_move_iterator(objects.begin() + static_cast<std::ptrdiff_t>(n)));
    // The doomed objects leave the scene's list before they are freed, so the list never holds an
    // object in the middle of its destruction.
    objects.erase(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(n));
    for (auto& g : doomed) {
      // A parent in another scene outlives this round and would otherwise keep a pointer to the
      // freed child.
      if (Transform* parent = g->transform_.parent_; parent && parent->owner_.scene_ != &scene) {
        parent->DetachChild(&g->transform_);
      }
      for (Transform* child : g->transform_.children_) {
        if (child->owner_.scene_ != &scene) child->parent_ = nullptr;
      }
      g->transform_.parent_ = nullptr;
      g->transform_.children_.clear();
    }
    doomed.clear();
  }
  CompactLive();
}

void Engine::FlushDestroyed() {
  auto& w = W();
  if (w.delayedDestroys.empty() && w.destroyObjects.empty() && w.destroyComponents.empty()) return;
  const double now = Time::timeAsDouble();
  for (auto& d : w.delayedDestroys) {
    if (now >= d.time - 1e-6) {
      // A delayed request that falls due joins the ordinary queue. Resetting its reference lets
      // the erase below drop it, together with requests whose object has already gone.
      if (GameObject* g = d.object.Get()) w.destroyObjects.emplace_back(g);
      d.object.Reset();
    }
  }
  std::erase_if(w.delayedDestroys, [](const auto& d) { return !d.object.Get(); });
  // Destruction hooks may destroy more; keep going until nothing is pending.
  while (!w.destroyObjects.empty() || !w.destroyComponents.empty()) {
    // The queue is moved out before it is walked, so hooks can add requests without disturbing the
    // loop; the outer loop picks those up.
    auto comps = std::move(w.destroyComponents);
    w.destroyComponents.clear();
    for (auto& weak : comps) {
      if (Component* c = weak.Get()) DestroyComponentNow(*c);
    }
    auto objs = std::move(w.destroyObjects);
    w.destroyObjects.clear();
    for (auto& weak : objs) {
      if (GameObject* g = weak.Get()) DestroyObjectNow(*g);
    }
  }
  CompactLive();
}

void Engine::Reset() {
  auto& w = W();
  // Listeners hear of the reset while scenes, routines and lists still stand. This event is not
  // cleared below, so its subscribers stay for the next reset.
  w.reset.Invoke();
  WebRequest::ShutdownAll();
  for (auto& entry : w.routines) {
    // Finished entries have had their coroutine frame destroyed already; destroying it again would
    // free it twice.
    if (!entry->finished) entry->handle.destroy();
  }
  w.routines.clear();
  w.invokes.clear();
  SceneManager::Reset();
  for (auto& list : w.live) list = {};
  w.pendingStart.clear();
  w.destroyObjects.clear();
  w.destroyComponents.clear();
  w.delayedDestroys.clear();
  w.fixedAccumulator = 0;
  w.sceneLoaded.Clear();
  w.sceneUnloaded.Clear();
  w.fixedStep.Clear();
  w.beforeUpdate.Clear();
  w.lateFrame.Clear();
  w.endOfFrame.Clear();
  Time::Reset();
  PlayerPrefs::Unload();
  Application::Reset();
  Random::InitState(0);
  DeviceClock::Set(nullptr);
}

}  // namespace engine
