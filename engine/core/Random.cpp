// Random numbers from one seeded engine.
#include "engine/core/Random.h"

namespace eng {

// Draws every value from the object's one engine, so the seed and the order of calls decide the
// results. An empty or reversed range returns its minimum without drawing, which leaves the
// sequence where it was.
int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(m_engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
  return d(m_engine);
}

float Random::Value() { return Range(0.0f, 1.0f); }

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    // Braces fix the order of the draws as x, y, z. Points outside the sphere are thrown away,
    // which keeps the spread even but makes the number of draws vary.
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Random& Random::Global() {
  static Random random(1);
  return random;
}

}  // namespace eng
