/*
 * Keeps one process-wide queue behind a mutex, filled by Call() from any thread and emptied by
 * Update() in the order the functions came.
 */
#include "analytics/AnalyticsMainThread.h"

#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/Log.h"

namespace {

struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> functions;
};

Queue& TheQueue() {
  // Built on first use, which C++ makes thread-safe, so Call() works before any component exists.
  static Queue queue;
  return queue;
}

}  // namespace

void AnalyticsMainThread::Call(std::function<void()> func) {
  if (!func) return;
  auto& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.functions.push_back(std::move(func));
}

std::size_t AnalyticsMainThread::PendingCount() {
  auto& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.functions.size();
}

void AnalyticsMainThread::Awake() {
  auto& q = TheQueue();
  std::deque<std::function<void()>> stale;
  {
    std::lock_guard lock(q.mutex);
    stale.swap(q.functions);
  }
  // `stale` is destroyed here, outside the lock: its captures may hold anything.
}

void AnalyticsMainThread::Update() {
  auto& q = TheQueue();
  for (;;) {
    // Each function leaves the queue before it runs, so it may use Call() itself without locking
    // the mutex twice, and PendingCount() no longer counts it. It is also destroyed at the end of
    // each pass, outside the lock.
    std::function<void()> func;
    {
      std::lock_guard lock(q.mutex);
      if (q.functions.empty()) return;
      func = std::move(q.functions.front());
      q.functions.pop_front();
    }
    try {
      func();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("main-thread work failed: ") + e.what());
    } catch (...) {
      engine::Log::Error("main-thread work failed");
    }
  }
}
