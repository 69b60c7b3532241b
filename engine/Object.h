#pragma once
// Destroying objects and components: deferred to the end of the frame.

namespace engine {

class GameObject;
class Component;

class Object {
 public:
  static void Destroy(GameObject& object);
  static void Destroy(Component& component);
  // Destroys after the given seconds of game time.
  static void Destroy(GameObject& object, float delaySeconds);
};

}  // namespace engine
