/*
 * Queues objects and components on the world's lists instead of freeing them here; a flag set by
 * the first request keeps a repeat from queuing twice.
 */
#include "engine/Object.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

void Object::Destroy(GameObject& object) {
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  detail::W().destroyObjects.emplace_back(&object);
}

void Object::Destroy(Component& component) {
  if (component.destroyRequested_) return;
  component.destroyRequested_ = true;
  if (component.owner_) component.owner_->ComponentsChanged();
  detail::W().destroyComponents.emplace_back(&component);
}

void Object::Destroy(GameObject& object, float delaySeconds) {
  if (delaySeconds <= 0) {
    Destroy(object);
    return;
  }
  // The flag stays unset during the delay, so an immediate Destroy can still queue the object
  // sooner.
  detail::W().delayedDestroys.push_back({Weak<GameObject>(&object), Time::timeAsDouble() + delaySeconds});
}

}  // namespace engine
