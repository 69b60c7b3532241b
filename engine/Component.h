#pragma once
// Base of every behaviour: lifecycle hooks, routines, delayed calls by name and messages.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/Weak.h"

namespace engine {

class GameObject;
class Transform;
struct Collision;
class Collider;

using RoutineId = std::uint64_t;

// The per-frame hooks a component class overrides; the frame calls only those.
enum ComponentHook : std::uint8_t { kHookAll = 0, kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 3 };

class Component : public Lifetime {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }

  // Lifecycle hooks. Every object of a scene wakes before any starts; Start runs before the
  // first Update; OnDisable and OnDestroy run when the object goes.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Runs the routine's first step now and the rest in later frames. Routines stop when the
  // component is destroyed or its object is deactivated.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Delayed calls by name: a later Invoke of the same name adds another call; CancelInvoke
  // removes all calls of that name (or all, without a name).
  void Invoke(const std::string& name, float seconds, std::function<void()> call);
  // Calls the message registered under the name.
  void Invoke(const std::string& name, float seconds);
  void InvokeRepeating(const std::string& name, float seconds, float repeatRate, std::function<void()> call);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

  // Messages by method name, delivered by GameObject::SendMessage and by object-name look-ups.
  using MessageHandler = std::function<void(const std::string&)>;
  void RegisterMessage(const std::string& method, MessageHandler handler);
  bool ReceiveMessage(const std::string& method, const std::string& argument);
  bool HasMessage(const std::string& method) const { return FindMessage(method) != nullptr; }

 protected:
  // Whether a component was added to the object, or one of its components marked for
  // destruction or removed, since the last call: what GetComponent finds may have changed.
  // Components that keep look-ups test this flag of their own rather than the object.
  bool TakeComponentsChanged() {
    const bool changed = componentsChanged_;
    componentsChanged_ = false;
    return changed;
  }

 private:
  friend class GameObject;
  friend class Engine;
  friend class Object;

  // What waking, starting, messages and the live lists read of a component fits in its first
  // 64 bytes (the flags are bits), so that a pool waking thousands of objects in one frame
  // reads no more of each component than it must.
  GameObject* owner_ = nullptr;
  // Few components take messages, and those take two or three: the table is made on first
  // registration and searched in order, one block of memory where a tree spread its nodes
  // over the heap (a pool placing every object asks each for its message).
  struct MessageEntry {
    std::string method;
    MessageHandler handler;
  };
  std::unique_ptr<std::vector<MessageEntry>> messages_;
  MessageEntry* FindMessage(const std::string& method) const;
  std::uint32_t liveIndex_[4] = {0, 0, 0, 0};
  static constexpr std::uint32_t kNoStartSlot = 0xffffffffu;
  std::uint32_t startSlot_ = kNoStartSlot;  // its entry in the engine's list of pending starts
  bool enabled_ : 1 = true;
  bool awoken_ : 1 = false;
  bool started_ : 1 = false;
  bool live_ : 1 = false;  // OnEnable delivered, not yet disabled
  bool destroyRequested_ : 1 = false;
  bool componentsChanged_ : 1 = true;
  std::uint8_t hooks_ = 0xff;  // which per-frame hooks the class overrides
};

}  // namespace engine
