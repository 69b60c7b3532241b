#pragma once
// How a force given to a body is applied.

namespace engine {

enum class ForceMode {
  Force,           // a force for one fixed step (mass matters)
  Impulse,         // an instant change of momentum
  VelocityChange,  // an instant change of velocity (mass ignored)
  Acceleration,    // an acceleration for one fixed step (mass ignored)
};

}  // namespace engine
