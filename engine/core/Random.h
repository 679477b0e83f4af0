// A seeded random source, so a headless run with the same seed repeats exactly.
#pragma once

#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace eng {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : m_engine(seed) {}
  void Seed(std::uint64_t seed) { m_engine.seed(seed); }
  /// Whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// Real number in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  /// Real number in [0, 1].
  float Value();
  /// Point inside the unit sphere.
  Vec3 InsideUnitSphere();
  Vec2 InsideUnitCircle();

  /// The process-wide source, seeded by --seed.
  static Random& Global();

 private:
  std::mt19937_64 m_engine;
};

}  // namespace eng
