/*
 * Works out whether an object is active from its own flag and its ancestors' flags, and calls
 * Engine when that answer changes in a loaded scene. Attach takes ownership of a component, wakes
 * it at once if the object is already running, and widens the address range that PrefetchFootprint
 * walks.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/World.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), id_(detail::W().nextObjectId++), scene_(scene), transform_(*this) {}

GameObject::~GameObject() {
  // A child still linked here would be left pointing at a dead transform.
  for (Transform* child : transform_.children_) child->parent_ = nullptr;
  if (transform_.parent_) transform_.parent_->DetachChild(&transform_);
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool wasActive = activeInHierarchy();
  activeSelf_ = active;
  // Under an inactive parent both answers are false: the flag changes, but Engine is not called.
  const bool nowActive = activeInHierarchy();
  if (!scene_ || !scene_->isLoaded() || destroyRequested_ || wasActive == nowActive) return;
  if (nowActive) {
    Engine::ActivateHierarchy(*this);
  } else {
    Engine::DeactivateHierarchy(*this);
  }
}

void GameObject::Attach(std::unique_ptr<Component> component, std::size_t size) {
  component->owner_ = this;
  ExtendFootprint(reinterpret_cast<std::uintptr_t>(component.get()), size);
  Engine::ComponentAttached(*component);
  Component& c = *component;
  components_.push_back(std::move(component));
  ComponentsChanged();
  if (scene_ && scene_->isLoaded() && awake_ && activeInHierarchy() && !destroyRequested_) {
    c.awoken_ = true;
    c.Awake();
    // Awake may have disabled the component or requested its destruction, so both flags are read
    // after it.
    if (c.enabled_ && !c.destroyRequested_) Engine::MakeLive(c);
  }
}

std::uintptr_t GameObject::FootprintBegin() const {
  return reinterpret_cast<std::uintptr_t>(this) +
         static_cast<std::uintptr_t>(static_cast<std::intptr_t>(footprintOffset_));
}

void GameObject::ExtendFootprint(std::uintptr_t begin, std::size_t size) {
  const auto self = reinterpret_cast<std::uintptr_t>(this);
  const std::uintptr_t lo = FootprintBegin();
  const std::uintptr_t newLo = std::min(lo, begin);
  const std::uintptr_t newHi = std::max(lo + footprintSize_, begin + size);
  // For an object at 10000 with a 400-byte footprint, a 100-byte part at 9000 gives the range 9000
  // to 10400: offset -1000, size 1400.
  if (newHi - newLo > kMaxFootprint) return;
  footprintOffset_ = static_cast<std::int32_t>(static_cast<std::intptr_t>(newLo - self));
  footprintSize_ = static_cast<std::uint32_t>(newHi - newLo);
}

void GameObject::TakeInFootprintOf(const GameObject& part) {
  ExtendFootprint(part.FootprintBegin(), part.footprintSize_);
}

bool GameObject::FootprintCovers(const void* part, std::size_t size) const {
  const std::uintptr_t lo = FootprintBegin();
  const auto at = reinterpret_cast<std::uintptr_t>(part);
  return at >= lo && at + size <= lo + footprintSize_;
}

void GameObject::PrefetchFootprint() const {
  constexpr std::uintptr_t kLine = 64;
  const std::uintptr_t lo = FootprintBegin();
  const std::uintptr_t hi = lo + footprintSize_;
  // Starts on a line boundary so the last line is not missed: for 130 up to 257 it fetches 128,
  // 192 and 256, while steps from 130 would end at 194.
  for (std::uintptr_t at = lo & ~(kLine - 1); at < hi; at += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(at));
  }
}

void GameObject::ComponentsChanged() {
  ++componentsVersion_;
  for (auto& c : components_) c->componentsChanged_ = true;
}

void GameObject::OnParentChanged() {
  if (!scene_ || !scene_->isLoaded() || destroyRequested_) return;
  // A child moved under an inactive parent goes to sleep, and the reverse.
  bool nowActive = activeInHierarchy();
  // The state before the move is not stored, so it is read from the components' live flags.
  bool anyLive = false;
  for (auto& c : components_) anyLive = anyLive || c->live_;
  if (nowActive && !anyLive) {
    Engine::ActivateHierarchy(*this);
  } else if (!nowActive && anyLive) {
    Engine::DeactivateHierarchy(*this);
  }
}

bool GameObject::SendMessage(const std::string& method, const std::string& argument) {
  bool delivered = false;
  // The size is read anew each round, so a component added by a handler is reached too.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (components_[i]->destroyRequested_) continue;
    // The call stands left of the || so that later components still get the message after one has
    // taken it.
    delivered = components_[i]->ReceiveMessage(method, argument) || delivered;
  }
  return delivered;
}

}  // namespace engine
