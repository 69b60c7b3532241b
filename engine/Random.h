#pragma once
// The engine's seedable random source.

namespace engine {

class Random {
 public:
  static void InitState(unsigned seed);
  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A float in [min, max].
  static float Range(float min, float max);
  static float value();
};

}  // namespace engine
