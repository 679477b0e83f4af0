// Rotation helpers in the game's Euler convention.
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Blends colours and builds, splits and compares rotations given in degrees. Euler multiplies yaw,
// pitch and roll together and ToEuler takes the same product apart, so the two must change
// together. Normalized, Clamp01 and DeltaAngle guard the helpers that call them: a zero vector
// stays zero, a fraction stays in 0..1 and an angle turns the short way.
Color Color::Lerp(const Color& x, const Color& y, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

namespace math {

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * Deg2Rad, Normalized(axis)); }

Quat Euler(const Vec3& d) { return AngleAxis(d.y, Up) * AngleAxis(d.x, Right) * AngleAxis(d.z, Forward); }

static float Wrap360(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0) w += 360.0f;
  // Adding 360 to a tiny negative angle can round to exactly 360, which must become 0.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}

Vec3 ToEuler(const Quat& q) {
  // R = Ry * Rx * Rz; r(i,j) is row i, column j; glm stores columns first.
  Mat3 m = glm::mat3_cast(glm::normalize(q));
  auto r = [&](int i, int j) { return m[j][i]; };
  float sx = std::clamp(-r(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near a pitch of 90 degrees, yaw and roll turn about the same axis and cannot be told apart;
  // yaw then takes the whole turn and roll is 0.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(r(0, 2), r(2, 2));
    z = std::atan2(r(1, 0), r(1, 1));
  } else {
    y = std::atan2(-r(2, 0), r(0, 0));
    z = 0;
  }
  return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Normalized(forward);
  if (glm::length(f) < 1e-6f) return Identity;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight along `up`: any right vector will do.
    r = glm::cross(std::abs(f.x) < 0.9f ? Right : Forward, f);
    // Two more cross products keep `r` perpendicular to `f`. Looking along +Y ends with right = +Z
    // and up = +X.
    r = glm::cross(f, r);
    r = glm::cross(r, f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  Mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value; the cap at 1 keeps acos from giving
  // NaN.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * Rad2Deg;
}

float Angle(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * Rad2Deg;
}

float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
  float angle = Angle(a, b);
  return glm::dot(axis, glm::cross(a, b)) < 0 ? -angle : angle;
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-4f) return to;
  // With 90 degrees to go and a limit of 30, this moves a third of the way.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
  Vec3 d = to - from;
  float len = glm::length(d);
  // Returning `to` itself lands exactly on the target, without overshoot or a division by zero.
  if (len <= maxDistance || len < 1e-9f) return to;
  return from + d / len * maxDistance;
}

float MoveTowards(float from, float to, float maxDelta) {
  if (std::abs(to - from) <= maxDelta) return to;
  return from + (to > from ? maxDelta : -maxDelta);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float DeltaAngle(float from, float to) {
  // From 350 to 10, the remainder is -340, and adding 360 gives the short turn of 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

Vec3 Normalized(const Vec3& v) {
  float len = glm::length(v);
  return len > 1e-9f ? v / len : Vec3{0, 0, 0};
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
  float n2 = glm::dot(normal, normal);
  if (n2 < 1e-12f) return v;
  // Dividing by the squared length lets `normal` have any length.
  return v - normal * (glm::dot(v, normal) / n2);
}

bool NearlyEqual(float a, float b, float eps) { return std::abs(a - b) <= eps; }

Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s) {
  Mat4 m = glm::mat4_cast(r);
  // Scaling the columns applies scale before rotation; the translation comes last.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(t, 1);
  return m;
}

}  // namespace math
}  // namespace eng
