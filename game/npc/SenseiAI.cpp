// Teacher creation, placement and death.
#include "game/npc/SenseiAI.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/appearance/NpcModel.h"
#include "game/core/PositionMgr.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/npc/AIEngine.h"
#include "game/npc/NpcBody.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

KW_REGISTER_COMPONENT(SenseiAI, "SenseiAI") {
  using S = SenseiAI::StateTypeSensei;
  eng::EnumNames<S>::Register({{S::Normal, "Normal"},
                               {S::GotoStaffRoom, "GotoStaffRoom"},
                               {S::GotoClassRoom, "GotoClassRoom"},
                               {S::GoHome, "GoHome"},
                               {S::Eat, "Eat"},
                               {S::Talk, "Talk"},
                               {S::Hello, "Hello"},
                               {S::ByeBye, "ByeBye"},
                               {S::Fight, "Fight"},
                               {S::Phone, "Phone"},
                               {S::ShitaiMove, "ShitaiMove"}});
  t.Field("state", &SenseiAI::state);
  t.Field("aiEngine", &SenseiAI::aiEngine);
  t.Field("TransHead", &SenseiAI::TransHead);
  t.Field("anim", &SenseiAI::anim);
  t.Field("nav", &SenseiAI::nav);
  t.Field("m_NpcModel", &SenseiAI::m_NpcModel);
  t.Field("HomeObj", &SenseiAI::HomeObj);
  t.Field("m_Index", &SenseiAI::m_Index);
  t.Field("LockPlayerFlag", &SenseiAI::LockPlayerFlag);
  t.Field("TaskCount", &SenseiAI::TaskCount);
  t.Field("DeadFlag", &SenseiAI::DeadFlag);
  t.Operation("WarpStartPos", &SenseiAI::WarpStartPos);
  t.Operation("WarpHomePos", &SenseiAI::WarpHomePos);
  t.Operation("WarpSavePos", &SenseiAI::WarpSavePos);
}

namespace {
const Student::StudentData* Record(int i) {
  if (i < 0 || i >= VariableMgr::kStudentSlots) return nullptr;
  return VariableMgr::StudentDataList[static_cast<std::size_t>(i)].get();
}
}  // namespace

void SenseiAI::Create(int no) {
  eng::SceneObject& self = GetObject();
  aiEngine = self.GetComponent<AIEngine>();
  m_Index = no;
  if (no >= 0 && no < VariableMgr::kStudentSlots) VariableMgr::StudentCreateFlag[static_cast<std::size_t>(no)] = true;
  // Teachers always wear costume 0.
  const Student::StudentData* data = Record(no);
  m_NpcModel = self.GetComponent<NpcModel>();
  eng::SceneObject* model = m_NpcModel ? m_NpcModel->Create(&self, 0) : nullptr;
  if (eng::Transform* head = (model ? *model : self).GetTransform().FindDeep("Head", true))
    TransHead = &head->GetObject();
  anim = (model ? *model : self).GetComponentInChildren<eng::Animator>(true);
  // hook: the teacher's item holder (SenseiWeapon) starts with an empty hand here.
  if (model && data) {
    DressNpcModel(*model, data->meganeno, data->hatno, data->bodyno, data->HairNo, data->HairColor, data->FaceNo);
  }
  nav = self.GetComponent<eng::NavMeshAgent>();
  PositionMgr* pos = VariableMgr::posmgr.Get();
  if (AIEngine* e = aiEngine.Get()) {
    e->SetAI(anim.Get(), nav.Get());
    e->targetObj = pos && data ? pos->GetSenseiStaffRoomObj(data->StudentNo) : nullptr;
    e->SetNode(AIEngine::Node::Stop);
  }
  if (SaveData::GameMode == 1) {
    if (KestrelSaveData* d = SaveManager::m_data.get();
        d && no >= 0 && no < static_cast<int>(d->bStudentHomeFlag.size())) {
      d->bStudentHomeFlag[static_cast<std::size_t>(no)] = false;
    }
  }
  if (pos) HomeObj = pos->AppearObj(no);
}

void SenseiAI::Teleport(const eng::Vec3& position, const eng::Quat& rotation) {
  if (eng::NavMeshAgent* n = nav.Get()) n->Warp(position);
  GetTransform().SetPositionAndRotation(position, rotation);
}

void SenseiAI::WarpStartPos() {
  const Student::StudentData* data = Record(m_Index);
  PositionMgr* pos = VariableMgr::posmgr.Get();
  if (eng::SceneObject* chair = pos && data ? pos->GetSenseiStaffRoomObj(data->StudentNo) : nullptr) {
    Teleport(chair->GetTransform().Position(), eng::math::Euler(0, 180, 0));
  }
}

void SenseiAI::WarpHomePos() {
  if (eng::SceneObject* home = HomeObj.Get())
    Teleport(home->GetTransform().Position(), home->GetTransform().Rotation());
}

void SenseiAI::WarpSavePos() {
  KestrelSaveData* d = SaveManager::m_data.get();
  if (!d || m_Index < 0 || m_Index >= static_cast<int>(d->StudentPos.size())) return;
  Teleport(d->StudentPos[static_cast<std::size_t>(m_Index)], d->StudentRot[static_cast<std::size_t>(m_Index)]);
}

bool SenseiAI::OnDead(const eng::Vec3& velocity) {
  if (DeadFlag) return false;
  if (KestrelSaveData* d = SaveManager::m_data.get();
      d && m_Index >= 0 && m_Index < static_cast<int>(d->bKill.size())) {
    d->bKill[static_cast<std::size_t>(m_Index)] = true;
  }
  NpcBody::Spawn(GetObject(), m_Index, 2, velocity);
  GetObject().GetWorld().Destroy(&GetObject());
  DeadFlag = true;
  return true;
}

void SenseiAI::OnDestroy() {
  KestrelSaveData* d = SaveManager::m_data.get();
  bool killed =
      d && m_Index >= 0 && m_Index < static_cast<int>(d->bKill.size()) && d->bKill[static_cast<std::size_t>(m_Index)];
  if (!killed && m_Index >= 0 && m_Index < VariableMgr::kStudentSlots) {
    VariableMgr::StudentCreateFlag[static_cast<std::size_t>(m_Index)] = false;
  }
}
