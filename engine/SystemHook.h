#pragma once
// A frame hook for one of the engine's own systems (tweens, the Java bridge, input): it keeps
// the system's state across frames and drops it when the engine is reset.
//
// Engine::Reset clears every frame event, so the hook connects lazily: Ensure() (main thread)
// reconnects after a reset.

#include <functional>
#include <utility>

#include "engine/Engine.h"
#include "engine/Event.h"

namespace engine {

class SystemHook {
 public:
  using EventOf = Event<>& (*)();

  // onFrame runs on the event each frame once connected; onReset runs when the engine resets.
  SystemHook(EventOf event, std::function<void()> onFrame, std::function<void()> onReset)
      : event_(event), onFrame_(std::move(onFrame)), onReset_(std::move(onReset)) {
    Engine::OnReset().ConnectForever([this] {
      connected_ = false;
      frame_.Release();  // the reset clears the event's listeners itself
      if (onReset_) onReset_();
    });
  }
  SystemHook(const SystemHook&) = delete;
  SystemHook& operator=(const SystemHook&) = delete;

  void Ensure() {
    if (connected_ || !event_ || !onFrame_) return;
    frame_ = event_().Connect([this] { onFrame_(); });
    connected_ = true;
  }

 private:
  EventOf event_;
  std::function<void()> onFrame_;
  std::function<void()> onReset_;
  Connection frame_;
  bool connected_ = false;
};

}  // namespace engine
