/*
 * Connects a component to the world state reached through detail::W(). StartCoroutine and the
 * Invoke calls append entries there that carry a weak reference to the component; StopCoroutine
 * and CancelInvoke mark such entries and leave them in the list. Messages live in the component's
 * own table, and an Invoke given only a name is delivered through that table when it comes due.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

Component::~Component() {
  if (owner_) Engine::ComponentDetached(*this);
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before waking, or once destruction is requested, only the flag changes. Enabling under an
  // inactive object also stops at the flag, since going live needs both.
  if (!owner_ || !awoken_ || destroyRequested_) return;
  if (enabled && owner_->activeInHierarchy()) {
    Engine::MakeLive(*this);
  } else if (!enabled) {
    Engine::MakeDead(*this);
  }
}

RoutineId Component::StartCoroutine(Routine routine) {
  if (!routine.valid()) return 0;
  if (!owner_ || !owner_->activeInHierarchy() || destroyRequested_) {
    Log::Error("Coroutine couldn't be started because the game object '" +
               (owner_ ? owner_->name() : std::string("?")) + "' is inactive");
    return 0;
  }
  auto& w = detail::W();
  auto entry = std::make_unique<detail::RoutineEntry>();
  entry->owner = Weak<Component>(this);
  entry->ownerRaw = this;
  entry->handle = routine.Release();
  entry->id = w.nextRoutineId++;
  // The list holds pointers, so this address stays good even if the first step starts another
  // routine and the vector grows.
  detail::RoutineEntry* e = entry.get();
  w.routines.push_back(std::move(entry));
  // The first step runs now, up to the routine's first wait.
  e->running = true;
  e->handle.resume();
  e->running = false;
  // A routine that stopped itself in its first step could not be destroyed while running, so its
  // frame is freed here. The id is returned even when the routine has already finished.
  if (e->handle.promise().done || e->stop) {
    e->handle.destroy();
    e->finished = true;
  }
  return e->id;
}

void Component::StopCoroutine(RoutineId id) {
  for (auto& entry : detail::W().routines) {
    if (entry->finished || entry->id != id || entry->ownerRaw != this) continue;
    // Destroying a coroutine while it executes is undefined, so a running one is only flagged, and
    // StartCoroutine acts on that flag once the first step returns.
    if (entry->running) {
      entry->stop = true;
    } else {
      entry->handle.destroy();
      entry->finished = true;
    }
  }
}

void Component::StopAllCoroutines() { Engine::StopRoutinesOf(*this); }

void Component::Invoke(const std::string& name, float seconds, std::function<void()> call) {
  detail::W().invokes.push_back(
      {Weak<Component>(this), name, Time::timeAsDouble() + seconds, 0, std::move(call), false});
}

void Component::Invoke(const std::string& name, float seconds) {
  // The call may come due after the component is gone, so it holds a weak reference and then does
  // nothing.
  Weak<Component> self(this);
  Invoke(name, seconds, [self, name] {
    if (Component* c = self.Get()) {
      if (!c->ReceiveMessage(name, "")) Log::Error("Invoke: no method named " + name);
    }
  });
}

void Component::InvokeRepeating(const std::string& name, float seconds, float repeatRate, std::function<void()> call) {
  detail::W().invokes.push_back(
      {Weak<Component>(this), name, Time::timeAsDouble() + seconds, repeatRate, std::move(call), false});
}

void Component::CancelInvoke(const std::string& name) {
  for (auto& e : detail::W().invokes) {
    if (e.owner.Get() == this && e.name == name) e.cancelled = true;
  }
}

void Component::CancelInvoke() {
  for (auto& e : detail::W().invokes) {
    if (e.owner.Get() == this) e.cancelled = true;
  }
}

bool Component::IsInvoking(const std::string& name) const {
  for (auto& e : detail::W().invokes) {
    if (!e.cancelled && e.owner.Get() == this && e.name == name) return true;
  }
  return false;
}

Component::MessageEntry* Component::FindMessage(const std::string& method) const {
  if (!messages_) return nullptr;
  for (MessageEntry& entry : *messages_) {
    if (entry.method == method) return &entry;
  }
  return nullptr;
}

void Component::RegisterMessage(const std::string& method, MessageHandler handler) {
  // Registering a name again replaces its handler, so the table holds each name once.
  if (MessageEntry* entry = FindMessage(method)) {
    entry->handler = std::move(handler);
    return;
  }
  if (!messages_) {
    messages_ = std::make_unique<std::vector<MessageEntry>>();
    messages_->reserve(2);
  }
  messages_->push_back({method, std::move(handler)});
}

bool Component::ReceiveMessage(const std::string& method, const std::string& argument) {
  MessageEntry* entry = FindMessage(method);
  if (!entry) return false;
  auto handler = entry->handler;  // the handler may re-register itself, or others
  handler(argument);
  return true;
}

}  // namespace engine
