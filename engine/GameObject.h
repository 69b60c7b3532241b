#pragma once
// An object in a scene: a name, tag and layer, a transform and the components it owns.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentCast.h"
#include "engine/Transform.h"
#include "engine/Weak.h"

namespace engine {

class Scene;

class GameObject : public Lifetime {
 public:
  GameObject(std::string name, Scene* scene);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  std::uint64_t id() const { return id_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // A hint for code about to work on the object, no more: asks the processor to start fetching
  // the memory the object occupies with its components (and, for a copy of a template, the
  // children it was built with), so that the fetches overlap each other and the work before
  // instead of each waiting for the one before. Only the parts that lie together with the object
  // count; a part added far from it, or after it was built, is left out.
  void PrefetchFootprint() const;
  // Whether the footprint takes in the given memory.
  bool FootprintCovers(const void* part, std::size_t size) const;

  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  // True from Destroy() on, although the object lives until the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    component->hooks_ = HookMask<T>();
    Attach(std::move(component), sizeof(T));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyRequested_) return t;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyRequested_) out.push_back(t);
    }
    return out;
  }

  // What GetComponents would list, without building the list (for paths run per object per frame).
  // The call must not add or remove components.
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    for (auto& c : components_) {
      if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyRequested_) f(*t);
    }
  }

  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy()) {
      if (auto* t = GetComponent<T>()) return t;
    }
    for (Transform* child : transform_.children()) {
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }

  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy()) {
      for (auto* t : GetComponents<T>()) out.push_back(t);
    }
    for (Transform* child : transform_.children()) {
      child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
  }

  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever GetComponent could answer differently (a component added, marked for
  // destruction or removed), so a component may keep what it looked up until then.
  std::uint32_t componentsVersion() const { return componentsVersion_; }

  // Calls the named message on every component that registered it; false when none did.
  bool SendMessage(const std::string& method, const std::string& argument = "");

  // The per-frame hooks T declares anywhere below Component (a class that does not override
  // Update still names Component::Update through &T::Update).
  template <class T>
  static constexpr std::uint8_t HookMask() {
    std::uint8_t mask = 0;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= 1u << kHookUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= 1u << kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= 1u << kHookLateUpdate;
    return mask;
  }

 private:
  friend class Engine;
  friend class Scene;
  friend class Object;
  friend class Prefab;
  friend class SceneManager;
  friend class Transform;

  void Attach(std::unique_ptr<Component> component, std::size_t size);
  // Adds a part's memory to the footprint, unless the footprint would then spread wider than
  // kMaxFootprint (the part lies apart, and fetching the gap would only waste the bandwidth).
  void ExtendFootprint(std::uintptr_t begin, std::size_t size);
  void TakeInFootprintOf(const GameObject& part);
  std::uintptr_t FootprintBegin() const;
  static constexpr std::size_t kMaxFootprint = 16 * 1024;
  void ComponentsChanged();
  void OnParentChanged();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  std::uint64_t id_;
  Scene* scene_;
  Transform transform_;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  bool awake_ = false;                // the object has been through activation at least once
  std::int32_t footprintOffset_ = 0;  // where the footprint begins, from the object's address
  std::vector<std::unique_ptr<Component>> components_;
  std::uint32_t componentsVersion_ = 0;
  std::uint32_t footprintSize_ = sizeof(GameObject);
};

}  // namespace engine
