// Conversions between engine and Bullet types; the only place where the two meet. Both use the
// same component order and the same rotation algebra, so the numbers copy across unchanged.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace eng::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToEng(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToEng(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& r) { return btTransform(ToBt(r), ToBt(p)); }

}  // namespace eng::physics_detail
