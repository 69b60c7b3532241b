#pragma once
// A typed call from a lower library to one provider above it. The lower library declares the
// hook (a name and a signature); the program connects one function to it when it assembles its
// scenes. Every hook is listed in a process-wide registry from its construction on, so the
// program can tell which declared hooks nobody connected. Calling a hook that is not connected
// does what a call to a missing service does (nothing, or the fallback the caller gives) and
// logs a warning naming the hook, once per hook until it is connected again.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class HookBase {
 public:
  explicit HookBase(std::string_view name);
  HookBase(const HookBase&) = delete;
  HookBase& operator=(const HookBase&) = delete;
  virtual ~HookBase();

  const std::string& Name() const { return name_; }
  virtual bool Connected() const = 0;
  virtual void Disconnect() = 0;

 protected:
  // Logs the miss the first time since the hook was last connected.
  void ReportUnconnected() const;
  void Rearm() { warned_.store(false, std::memory_order_relaxed); }

 private:
  std::string name_;
  mutable std::atomic<bool> warned_{false};
};

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> final : public HookBase {
 public:
  using Function = std::function<R(Args...)>;
  // The caller's answer when nobody is connected (only hooks with a result take one).
  struct NoResult {};
  using Fallback = std::conditional_t<std::is_void_v<R>, NoResult, R>;

  explicit Hook(std::string_view name) : HookBase(name) {}

  // Makes fn the hook's one provider (replacing any earlier one).
  void Connect(Function fn) {
    fn_ = std::move(fn);
    Rearm();
  }
  void Disconnect() override { fn_ = nullptr; }
  bool Connected() const override { return static_cast<bool>(fn_); }

  // A hook without a result: the provider's call, or nothing when there is none.
  void operator()(Args... args) const
    requires std::is_void_v<R>
  {
    if (fn_) {
      fn_(std::forward<Args>(args)...);
    } else {
      ReportUnconnected();
    }
  }

  // A hook with a result: the provider's answer, or fallback when there is none.
  R Call(Fallback fallback, Args... args) const
    requires(!std::is_void_v<R>)
  {
    if (fn_) return fn_(std::forward<Args>(args)...);
    ReportUnconnected();
    return fallback;
  }

 private:
  Function fn_;
};

class Hooks {
 public:
  // The names of every declared hook that has no provider, in declaration order.
  static std::vector<std::string> Unconnected();
  // Every declared hook's name.
  static std::vector<std::string> All();
  // Disconnects every hook (a test's clean slate).
  static void DisconnectAll();
};

}  // namespace engine
