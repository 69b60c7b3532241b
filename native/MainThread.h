#pragma once
// The main-thread dispatcher: other threads (ad network events, download completions) hand it
// work, and a routine on its object runs that work on the main thread between frames.

#include <any>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/Component.h"
#include "engine/Routine.h"

class MainThread : public engine::Component {
 public:
  using Function = std::function<void(std::any parameter)>;
  using Func = std::function<void()>;

  struct CallInfo {
    Function func;
    std::any parameter;
    void Execute() { func(parameter); }
  };

  // Seconds of game time between two passes; a pass runs at a frame boundary, so at most one
  // runs per frame and none while the time scale is 0.
  static constexpr float kPassInterval = 0.01f;

  // Both are safe from any thread; the work runs on the main thread in a later pass.
  static void Call(Func func);
  static void Call(Function func, std::any parameter);

  // Drops work queued before the dispatcher existed, then starts the passes.
  void Start() override;

  engine::Routine Executer();

  // Work waiting for a pass (for tests and diagnostics).
  static std::size_t PendingCount();

 private:
  struct Queues {
    std::deque<CallInfo> calls;
    std::deque<Func> functions;
    std::mutex callsLock;
    std::mutex functionsLock;
  };
  // Made at the first use of the class, whichever thread that is on.
  static Queues& State();

  static void RunCalls();
  static void RunFunctions();
};
