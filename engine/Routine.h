#pragma once
// Step-wise routines: C++20 coroutines that wait a frame, seconds of game or real time,
// a condition, or another routine between their steps. A component runs them and they stop
// with it.

#include <coroutine>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

struct RoutineWait {
  enum class Kind { None, NextFrame, GameTime, RealTime, Condition };
  Kind kind = Kind::None;
  double until = 0;
  std::function<bool()> condition;
  long frame = 0;  // the frame in which the routine suspended; it resumes in a later one
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineWait wait;
    std::coroutine_handle<> continuation;  // the routine that awaits this one
    promise_type* child = nullptr;         // the nested routine this one waits for
    bool done = false;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.promise().done; }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it nested: its first step runs at once, and the caller goes on
  // when it has finished.
  struct NestedAwaiter;
  NestedAwaiter operator co_await() &&;

  // Whether the innermost step of a suspended routine may run now.
  static bool Ready(promise_type& promise);
  // Runs the next step of the innermost nested routine.
  static void Step(Handle top);

 private:
  void Destroy() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }
  Handle handle_;
};

struct Routine::NestedAwaiter {
  Routine routine;
  promise_type* parent = nullptr;
  bool await_ready() noexcept { return !routine.valid(); }
  bool await_suspend(Handle parentHandle);
  void await_resume();
};

inline Routine::NestedAwaiter Routine::operator co_await() && { return NestedAwaiter{std::move(*this), nullptr}; }

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() noexcept {}
};
}  // namespace detail

// Waits until the next frame.
detail::WaitAwaiter NextFrame();
// Waits the given seconds of game time (scaled by the time scale).
detail::WaitAwaiter WaitForSeconds(float seconds);
// Waits the given seconds of real time (the time scale does not apply).
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
// Waits until the condition holds; it is checked once per frame.
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);
detail::WaitAwaiter WaitWhile(std::function<bool()> condition);

// GCC 12 destroys a lambda written inside a co_await expression twice, so one that holds
// something by value (a shared_ptr, a string) releases it once too often: the object is freed
// while the routine still uses it. Name such a condition before the co_await
//     const auto arrived = [request] { return request->isDone(); };
//     co_await WaitUntil(arrived);
// These overloads make the unsafe form a compile error; conditions that capture only
// references are destroyed harmlessly and may stay inline.
template <typename F>
  requires(!std::is_reference_v<F> && !std::is_trivially_destructible_v<F>)
detail::WaitAwaiter WaitUntil(F&& condition) = delete;
template <typename F>
  requires(!std::is_reference_v<F> && !std::is_trivially_destructible_v<F>)
detail::WaitAwaiter WaitWhile(F&& condition) = delete;

}  // namespace engine
