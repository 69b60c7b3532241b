#include "engine/GameObject.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/World.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene)
    : name_(std::move(name)), id_(detail::W().nextObjectId++), scene_(scene), transform_(*this) {}

GameObject::~GameObject() {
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
  const bool nowActive = activeInHierarchy();
  if (!scene_ || !scene_->isLoaded() || destroyRequested_ || wasActive == nowActive) return;
  if (nowActive) {
    Engine::ActivateHierarchy(*this);
  } else {
    Engine::DeactivateHierarchy(*this);
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Engine::ComponentAttached(*component);
  Component& c = *component;
  components_.push_back(std::move(component));
  ComponentsChanged();
  if (scene_ && scene_->isLoaded() && awake_ && activeInHierarchy() && !destroyRequested_) {
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && !c.destroyRequested_) Engine::MakeLive(c);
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
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (components_[i]->destroyRequested_) continue;
    delivered = components_[i]->ReceiveMessage(method, argument) || delivered;
  }
  return delivered;
}

}  // namespace engine
