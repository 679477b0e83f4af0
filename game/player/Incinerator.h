// The incinerator behind the school: Y at its sign opens the doors and lights the fire; 3 s later
// the fire roars, 10 s after that the doors close and the burn volume takes what lies inside for
// 4 s, and then the sign invites the next burn. 17 s in all.
#pragma once

#include "engine/core/Reflect.h"

namespace eng {
class BoxCollider;
class ParticleSystem;
}  // namespace eng

class Incinerator : public eng::Component {
  KW_COMPONENT(Incinerator, eng::Component)
 public:
  static constexpr float kOpenSeconds = 3, kBurnSeconds = 10, kCoolSeconds = 4;
  /// Seconds a door takes to slide open or shut.
  static constexpr float kDoorSeconds = 0.5f;

  eng::Ref<eng::BoxCollider> Collision;             ///< the burn volume (with a FirePlace)
  eng::Ref<eng::SceneObject> doormoveR, doormoveL;  ///< the two doors
  eng::Vec3 DoorOpenOffset{0.45f, 0, 0};            ///< how far the right door slides (the left the other way)
  eng::Ref<eng::SceneObject> ActionText;            ///< the sign "(Y) 火" / "(Y) Fire"
  eng::Ref<eng::ParticleSystem> FireParticle, SmokeParticle;
  bool Flag = false;  ///< doors open
  int TaskIndex = 0;  ///< 0 ready, 1 opening, 2 burning, 3 cooling
  float TaskCount = 0;

  void OnStart() override;
  void OnFrame() override;
  /// Starts a burn; false (nothing changes) unless the sign is shown and the incinerator is ready.
  bool Fire();
  void Open();
  void Close();
  void SetTask(int no);

 private:
  eng::Vec3 m_closedR{0, 0, 0}, m_closedL{0, 0, 0};
  float m_doorOpen = 0;  ///< 0 shut … 1 open
  bool m_started = false;
  void Loop(eng::ParticleSystem* ps, bool on);
};
