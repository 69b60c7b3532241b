#pragma once
// Axes along and about which a body may not move, combined as flags.

#include <cstdint>

namespace engine {

enum class RigidbodyConstraints : std::uint8_t {
  None = 0,
  FreezePositionX = 1 << 0,
  FreezePositionY = 1 << 1,
  FreezePositionZ = 1 << 2,
  FreezeRotationX = 1 << 3,
  FreezeRotationY = 1 << 4,
  FreezeRotationZ = 1 << 5,
  FreezePosition = (1 << 0) | (1 << 1) | (1 << 2),
  FreezeRotation = (1 << 3) | (1 << 4) | (1 << 5),
  FreezeAll = 0x3f,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
// True when every flag of b is set in a.
constexpr bool HasAll(RigidbodyConstraints a, RigidbodyConstraints b) {
  return (static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b)) == static_cast<std::uint8_t>(b);
}

}  // namespace engine
