// A teacher NPC. So far its data, its creation by the roster, its placements and its death into
// a body; the timetable, fights and phone calls arrive later.
#pragma once

#include "engine/core/Reflect.h"
#include "game/npc/HumanAI.h"

namespace eng {
class Animator;
class NavMeshAgent;
}  // namespace eng
class AIEngine;
class NpcModel;

class SenseiAI : public eng::Component {
  KW_COMPONENT(SenseiAI, eng::Component)
 public:
  enum class StateTypeSensei : int {
    Normal = 0,
    GotoStaffRoom,
    GotoClassRoom,
    GoHome,
    Eat,
    Talk,
    Hello,
    ByeBye,
    Fight,
    Phone,
    ShitaiMove
  };

  StateTypeSensei state = StateTypeSensei::Normal;
  eng::Ref<AIEngine> aiEngine;
  eng::Ref<eng::SceneObject> TransHead;
  eng::Ref<eng::Animator> anim;
  eng::Ref<eng::NavMeshAgent> nav;
  eng::Ref<NpcModel> m_NpcModel;       ///< builds the visible model under the body
  eng::Ref<eng::SceneObject> HomeObj;  ///< the entrance
  HumanAI ai;
  int m_Index = 0;  ///< roster index
  bool LockPlayerFlag = false;
  float TaskCount = 0;
  bool DeadFlag = false;

  /// Builds teacher `no`; the walking target is its staff-room chair.
  void Create(int no);
  /// At the staff-room chair, facing yaw 180.
  void WarpStartPos();
  void WarpHomePos();
  void WarpSavePos();
  /// Turns the teacher into a body; false when already dead.
  bool OnDead(const eng::Vec3& velocity);
  void OnDestroy() override;
  int GetIndex() const { return m_Index; }

 private:
  void Teleport(const eng::Vec3& position, const eng::Quat& rotation);
};
