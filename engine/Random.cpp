/*
 * Draws every number from one shared generator, seeded with 0 until InitState reseeds it, so equal
 * seeds and calls repeat a sequence.
 */
#include "engine/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Gen() {
  static std::mt19937 gen(0);
  return gen;
}
}  // namespace

void Random::InitState(unsigned seed) { Gen().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // This distribution includes both ends, hence the minus one.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(Gen());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(Gen());
}

float Random::value() { return Range(0.0f, 1.0f); }

}  // namespace engine
