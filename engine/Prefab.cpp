#include "engine/Prefab.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Weak.h"

namespace engine {

Prefab::Prefab(std::string name, Builder build)
    : name_(std::make_shared<const std::string>(std::move(name))), build_(std::move(build)) {}

const std::string& Prefab::name() const {
  static const std::string empty;
  return name_ ? *name_ : empty;
}

namespace {

// Copies are built under this inactive object, so nothing in them wakes before they are whole.
GameObject& Nursery() {
  static Weak<GameObject> nursery;
  if (GameObject* g = nursery.Get()) return *g;
  GameObject& g = SceneManager::PersistentScene().CreateObject("[templates]");
  g.SetActive(false);
  nursery = Weak<GameObject>(g);
  return g;
}

}  // namespace

// The copy's parts are made one after another, so they mostly lie together: the root's
// footprint takes in its children's, for code that works on whole copies at a time.
void Prefab::TakeInChildren(GameObject& root, const GameObject& object) {
  for (const Transform* child : object.transform().children()) {
    root.TakeInFootprintOf(child->gameObject());
    TakeInChildren(root, child->gameObject());
  }
}

GameObject* Prefab::Instantiate(const Vector3& position, const Quaternion& rotation, Transform* parent) const {
  if (!build_) return nullptr;
  Scene* scene = parent ? parent->gameObject().scene() : nullptr;
  GameObject& root = scene ? scene->CreateObject(*name_) : SceneManager::CreateObject(*name_);
  root.transform().SetParent(&Nursery().transform(), false);
  build_(root);
  TakeInChildren(root, root);
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  // Leaving the nursery wakes the copy (unless the builder left it inactive).
  root.transform().SetParent(parent, true);
  return &root;
}

GameObject& Prefab::CreateChild(GameObject& parent, const std::string& name) {
  Scene* scene = parent.scene();
  GameObject& child = scene ? scene->CreateObject(name) : SceneManager::CreateObject(name);
  child.transform().SetParent(&parent.transform(), false);
  return child;
}

}  // namespace engine
