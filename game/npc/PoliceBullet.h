// The police officer's bullet: a small glowing capsule with a trail that flies straight along its
// forward, kills the player or a person it touches and goes away after 5 s or any contact. It
// never touches the officer who fired it.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

class PoliceBullet : public eng::Component {
  KW_COMPONENT(PoliceBullet, eng::Component)
 public:
  static constexpr float kSpeed = 3;     ///< units per second
  static constexpr float kLifetime = 5;  ///< seconds before it goes
  static constexpr float kRadius = 0.08f;

  float count = 0;                     ///< seconds since it was fired
  eng::Ref<eng::SceneObject> Shooter;  ///< whoever fired it; never hit

  /// A bullet from the effect spawner's pool (its magma shot) at `pos`, flying along `rot`'s
  /// forward, fired by `shooter`; null when the pool has none free, and null (logged) with no
  /// effect manager or a template without a PoliceBullet.
  static PoliceBullet* Fire(const eng::Vec3& pos, const eng::Quat& rot, eng::SceneObject* shooter);
  /// Taken (again) for a shot: the clock and the trail start afresh.
  void OnSpawn();
  void OnFrame() override;
  /// Done: back to the pool.
  void Release();

 private:
  bool m_done = false;  ///< released: on its way back to the pool
  /// Deals with the first collider it touches at `at`; true when there was one.
  bool Touch(const eng::Vec3& at);
};
