/*
 * Creates, lists and finds a scene's objects, which are held by unique_ptr so that references to
 * them survive growth of the list.
 */
#include "engine/Scene.h"

#include "engine/Engine.h"

namespace engine {

GameObject& Scene::CreateObject(const std::string& name) {
  objects_.push_back(std::make_unique<GameObject>(name, this));
  GameObject& object = *objects_.back();
  // The object is stored first, so code that runs on waking already sees it in objects().
  if (loaded_) Engine::ActivateHierarchy(object);
  return object;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (auto& o : objects_) {
    if (!o->transform().parent()) roots.push_back(o.get());
  }
  return roots;
}

GameObject* Scene::Find(const std::string& name) const {
  for (auto& o : objects_) {
    if (o->name() == name && o->activeInHierarchy() && !o->destroyRequested()) return o.get();
  }
  return nullptr;
}

}  // namespace engine
