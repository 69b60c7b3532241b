#pragma once
// Hands work from the analytics libraries' threads to the main thread: Call() queues a
// function from any thread, and the component runs the queue once per frame.
// A stand-in for the shared dispatcher MainThread::Call until that one is built; it has the
// same call shape, so replacing AnalyticsMainThread::Call by MainThread::Call and removing this
// component from the start-up scene is the whole swap.

#include <functional>

#include "engine/Component.h"

class AnalyticsMainThread : public engine::Component {
 public:
  // Safe from any thread.
  static void Call(std::function<void()> func);
  // Functions queued and not yet run.
  static std::size_t PendingCount();

  // Work queued before the start-up scene woke belongs to an earlier run and is dropped.
  void Awake() override;
  // Runs everything queued so far, and what that queues in turn, one function at a time
  // without holding the lock; a function that throws is logged and leaves the queue.
  void Update() override;
};
