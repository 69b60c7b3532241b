/*
 * Runs coroutines in steps: an awaiter stores its wait in the promise, Ready tests it, and Step
 * resumes the routine. Nested routines form a chain of child pointers, and both calls act on its
 * innermost end. Step does not test the wait again, so Ready must have returned true first.
 */
#include "engine/Routine.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {
namespace {
// Stepped clocks add up binary fractions; a wait of 2.5 s at 0.1 s per frame must end on the
// 25th frame, not the 26th.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& promise = h.promise();
  promise.done = true;
  // An awaiting routine is resumed directly; without one, control returns to whoever called
  // resume.
  if (promise.continuation) return std::exchange(promise.continuation, {});
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  // A failing routine ends; the frame goes on.
  try {
    // Rethrowing gives access to the exception's type. Returning normally then leads to the final
    // suspend, so an awaiting parent still continues.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    Log::Error("routine failed");
  }
}

bool Routine::NestedAwaiter::await_suspend(Handle parentHandle) {
  Handle child = routine.handle_;
  child.resume();
  // The child finished in its first step, before a continuation was set, so the parent goes on
  // without suspending.
  if (child.promise().done) return false;
  child.promise().continuation = parentHandle;
  parent = &parentHandle.promise();
  parent->child = &child.promise();
  parent->wait = {};
  return true;
}

void Routine::NestedAwaiter::await_resume() {
  // Unlink before the child's frame is destroyed, or Ready and Step would follow a dangling
  // pointer.
  if (parent) parent->child = nullptr;
  routine = Routine();
}

bool Routine::Ready(promise_type& top) {
  promise_type* p = &top;
  while (p->child) p = p->child;
  const RoutineWait& w = p->wait;
  // Even a zero-second wait or a condition that already holds lasts until a later frame.
  if (Time::frameCount() <= w.frame) return false;
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::GameTime: return Time::timeAsDouble() >= w.until - kTimeEpsilon;
    case RoutineWait::Kind::RealTime: return Time::realtimeSinceStartup() >= w.until - kTimeEpsilon;
    case RoutineWait::Kind::Condition: return !w.condition || w.condition();
  }
  return true;
}

void Routine::Step(Handle top) {
  promise_type* p = &top.promise();
  while (p->child) p = p->child;
  // A finished nested routine hands control straight back to the one awaiting it.
  Handle::from_promise(*p).resume();
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
  wait.frame = Time::frameCount();
  h.promise().wait = std::move(wait);
}
}  // namespace detail

detail::WaitAwaiter NextFrame() { return detail::WaitAwaiter{RoutineWait{RoutineWait::Kind::NextFrame, 0, {}, 0}}; }

detail::WaitAwaiter WaitForSeconds(float seconds) {
  return detail::WaitAwaiter{RoutineWait{RoutineWait::Kind::GameTime, Time::timeAsDouble() + seconds, {}, 0}};
}

detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
  return detail::WaitAwaiter{RoutineWait{RoutineWait::Kind::RealTime, Time::realtimeSinceStartup() + seconds, {}, 0}};
}

detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return detail::WaitAwaiter{RoutineWait{RoutineWait::Kind::Condition, 0, std::move(condition), 0}};
}

detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
  // Passed inline, this lambda would match the deleted WaitUntil template because it owns c; a
  // named std::function picks the plain overload.
  const std::function<bool()> negated = [c = std::move(condition)] { return !c(); };
  return WaitUntil(negated);
}

}  // namespace engine
