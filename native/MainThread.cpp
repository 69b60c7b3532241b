#include "native/MainThread.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/Log.h"

using engine::Log;

MainThread::Queues& MainThread::State() {
  static Queues queues;
  return queues;
}

void MainThread::Call(Func func) {
  if (!func) return;
  Queues& q = State();
  std::lock_guard lock(q.functionsLock);
  q.functions.push_back(std::move(func));
}

void MainThread::Call(Function func, std::any parameter) {
  if (!func) return;
  Queues& q = State();
  std::lock_guard lock(q.callsLock);
  q.calls.push_back(CallInfo{std::move(func), std::move(parameter)});
}

std::size_t MainThread::PendingCount() {
  Queues& q = State();
  std::size_t n = 0;
  {
    std::lock_guard lock(q.callsLock);
    n += q.calls.size();
  }
  std::lock_guard lock(q.functionsLock);
  return n + q.functions.size();
}

void MainThread::Start() {
  Queues& q = State();
  {
    std::deque<CallInfo> dropped;
    std::lock_guard lock(q.callsLock);
    q.calls.swap(dropped);
  }
  {
    std::deque<Func> dropped;
    std::lock_guard lock(q.functionsLock);
    q.functions.swap(dropped);
  }
  StartCoroutine(Executer());
}

namespace {

// A failing entry is reported and leaves the queue; the pass goes on with the next one.
template <class Work>
void RunGuarded(Work&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    Log::Error(std::string("MainThread: queued work failed: ") + e.what());
  } catch (...) {
    Log::Error("MainThread: queued work failed");
  }
}

}  // namespace

// The entry leaves the queue before it runs, with the lock released, so the work may queue
// more work (which runs in this same pass) and a failure cannot leave it at the front.
void MainThread::RunCalls() {
  Queues& q = State();
  for (;;) {
    CallInfo entry;
    {
      std::lock_guard lock(q.callsLock);
      if (q.calls.empty()) return;
      entry = std::move(q.calls.front());
      q.calls.pop_front();
    }
    RunGuarded([&] { entry.Execute(); });
  }
}

void MainThread::RunFunctions() {
  Queues& q = State();
  for (;;) {
    Func entry;
    {
      std::lock_guard lock(q.functionsLock);
      if (q.functions.empty()) return;
      entry = std::move(q.functions.front());
      q.functions.pop_front();
    }
    RunGuarded(entry);
  }
}

engine::Routine MainThread::Executer() {
  for (;;) {
    co_await engine::WaitForSeconds(kPassInterval);
    RunCalls();
    RunFunctions();
  }
}
