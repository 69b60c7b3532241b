#pragma once
// The frame loop: fixed steps, updates, routines, delayed calls, late updates, end of frame.

#include <cstddef>

#include "engine/Event.h"

namespace engine {

class Component;
class GameObject;
class Scene;

class Engine {
 public:
  // A fresh engine: every scene, routine, delayed call and clock value is gone.
  static void Reset();
  // One frame of dt seconds of real time (dt times the time scale of game time).
  static void Frame(float dt);
  static void RunFrames(int frames, float dt);
  // Steps frames of dt until the given seconds of real time have passed.
  static void RunFor(float seconds, float dt);

  // Application notifications for every live component.
  static void Pause(bool paused);
  static void Focus(bool focused);
  static void Quit();

  // Hooks for the engine's own systems (physics, tweens, dispatcher, renderer).
  static Event<>& OnFixedStep();     // after each round of FixedUpdate
  static Event<>& OnBeforeUpdate();  // before the Update round
  static Event<>& OnLateFrame();     // after LateUpdate
  static Event<>& OnEndOfFrame();    // after destruction and scene loads
  static Event<>& OnReset();         // when the engine is reset

  static std::size_t LiveComponentCount();

 private:
  friend class Component;
  friend class GameObject;
  friend class SceneManager;
  friend class Object;
  friend class Scene;

  // A component joins or leaves its object: the live lists keep room for every component
  // that exists, so a frame that wakes a whole pool adds to them without moving them.
  static void ComponentAttached(const Component& c);
  static void ComponentDetached(const Component& c);
  // Whether the component belongs in the live list of the hook.
  static bool JoinsList(const Component& c, int hook);
  static void ActivateHierarchy(GameObject& object);
  static void DeactivateHierarchy(GameObject& object);
  static void MakeLive(Component& c);
  static void MakeDead(Component& c);
  static void DestroyObjectNow(GameObject& object);
  static void DestroyComponentNow(Component& c);
  // Every object of an unloading scene at once: all are disabled, then all destroyed.
  static void DestroySceneObjectsNow(Scene& scene);
  static void FlushDestroyed();
  static void RunRoutines();
  static void RunInvokes();
  static void StopRoutinesOf(Component& c);
  static void CompactLive();
  static void RunStarts();
  static void ForgetPendingStart(Component& c);
};

}  // namespace engine
