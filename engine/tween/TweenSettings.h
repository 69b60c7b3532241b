#pragma once
// The choices a tween is made with besides its curve: how it loops and which clock drives it.

namespace engine {

enum class LoopType {
  Restart,      // every loop runs from the start value to the end value
  Yoyo,         // every other loop runs back
  Incremental,  // every loop goes on from where the last one ended
};

enum class TweenUpdate {
  GameTime,  // scaled by the time scale; stands still while it is 0
  RealTime,  // ignores the time scale
};

}  // namespace engine
