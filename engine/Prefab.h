#pragma once
// A template object: a builder that makes a fresh object with its components and children.
// Copies made from a template wake only once fully built (every component set up, children
// attached), the way the objects of a loading scene do, so Awake sees the template's settings
// and references between the copy's own parts point into the copy.
//
// A builder receives the new root, which is dormant while it runs: it adds components, sets
// their fields, and makes children with CreateChild (never with SceneManager::CreateObject,
// whose objects wake at once). A builder may deactivate the root or any child; they stay so.

#include <functional>
#include <memory>
#include <string>

#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace engine {

class GameObject;
class Transform;

class Prefab {
 public:
  using Builder = std::function<void(GameObject& root)>;

  Prefab() = default;
  Prefab(std::string name, Builder build);

  bool valid() const { return static_cast<bool>(build_); }
  const std::string& name() const;

  // A copy at the given world pose, under parent when given (in the parent's scene; otherwise
  // in the scene being built or the active scene). nullptr for an empty template.
  GameObject* Instantiate(const Vector3& position = Vector3::zero(),
                          const Quaternion& rotation = Quaternion::identity(), Transform* parent = nullptr) const;

  // For builders: a new child of parent that stays dormant until its root wakes.
  static GameObject& CreateChild(GameObject& parent, const std::string& name);

 private:
  static void TakeInChildren(GameObject& root, const GameObject& object);

  std::shared_ptr<const std::string> name_;
  Builder build_;
};

}  // namespace engine
