// Student creation, placement and death.
#include "game/npc/GirlAI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include <algorithm>

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/core/PositionMgr.h"
#include "game/core/StudentData.h"
#include "game/core/StudentChair.h"
#include "game/core/VariableMgr.h"
#include "game/npc/AIEngine.h"
#include "game/npc/NpcBody.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

KW_REGISTER_COMPONENT(GirlAI, "GirlAI") {
  using S = GirlAI::StateType;
  eng::EnumNames<S>::Register(
      {{S::Normal, "Normal"},           {S::GotoClass, "GotoClass"},     {S::Club, "Club"},
       {S::Talk, "Talk"},               {S::Hello, "Hello"},             {S::FollowMe, "FollowMe"},
       {S::Stop, "Stop"},               {S::ByeBye, "ByeBye"},           {S::Kiss, "Kiss"},
       {S::Eat, "Eat"},                 {S::GoHome, "GoHome"},           {S::Shock, "Shock"},
       {S::LockPlayer, "LockPlayer"},   {S::HomeRoom, "HomeRoom"},       {S::CameraPose, "CameraPose"},
       {S::Club_Soccer, "Club_Soccer"}, {S::Club_Basket, "Club_Basket"}, {S::Club_Karate, "Club_Karate"},
       {S::Club_Swim, "Club_Swim"},     {S::Morning, "Morning"},         {S::ReportSensei, "ReportSensei"},
       {S::MoveShitai, "MoveShitai"},   {S::Fight, "Fight"},             {S::Phone, "Phone"},
       {S::GotGift, "GotGift"}});
  t.Field("DropWeponList", &GirlAI::DropWeponList);
  t.Field("col", &GirlAI::col);
  t.Field("TransHead", &GirlAI::TransHead);
  t.Field("anim", &GirlAI::anim);
  t.Field("nav", &GirlAI::nav);
  t.Field("state", &GirlAI::state);
  t.Field("m_Index", &GirlAI::m_Index);
  t.Field("WeaponNoBuf", &GirlAI::WeaponNoBuf);
  t.Field("ShockFlag", &GirlAI::ShockFlag);
  t.Field("LockPlayerFlag", &GirlAI::LockPlayerFlag);
  t.Field("DeadFlag", &GirlAI::DeadFlag);
  t.Field("ClubNo", &GirlAI::ClubNo);
  t.Field("TaskCount", &GirlAI::TaskCount);
  t.Field("MyChair", &GirlAI::MyChair);
  t.Field("m_Weapon", &GirlAI::m_Weapon);
  t.Field("HomeObj", &GirlAI::HomeObj);
  t.Field("ClubObj", &GirlAI::ClubObj);
  t.Field("SeatPos", &GirlAI::SeatPos);
  t.Field("aiEngine", &GirlAI::aiEngine);
  t.Operation("InitAnimation", &GirlAI::InitAnimation);
  t.Operation("WarpStartPos", &GirlAI::WarpStartPos);
  t.Operation("WarpHomePos", &GirlAI::WarpHomePos);
  t.Operation("WarpSavePos", &GirlAI::WarpSavePos);
}

void GirlAI::Create(int no, int WeaponNo, int cosNo) {
  eng::SceneObject& self = GetObject();
  aiEngine = self.GetComponent<AIEngine>();
  col = self.GetComponent<eng::CapsuleCollider>();
  m_Index = no;
  if (no >= 0 && no < VariableMgr::kStudentSlots) VariableMgr::StudentCreateFlag[static_cast<std::size_t>(no)] = true;
  const auto& data = (no >= 0 && no < VariableMgr::kStudentSlots) ? VariableMgr::StudentDataList[static_cast<std::size_t>(no)]
                                                                   : nullptr;
  const bool female = data && data->GenderNo == 0;
  if (KestrelSaveData* d = SaveManager::m_data.get()) {
    auto& costumes = female ? d->StudentCostumeFemale : d->StudentCostumeMale;
    if (no >= 0 && no < static_cast<int>(costumes.size())) costumes[static_cast<std::size_t>(no)] = cosNo;
  }
  // The dressed model comes with the appearance builder; until then the template's own body is
  // the model: its head bone and animator are taken from it.
  if (eng::Transform* head = self.GetTransform().FindDeep("Head", true)) TransHead = &head->GetObject();
  anim = self.GetComponentInChildren<eng::Animator>(true);
  nav = self.GetComponent<eng::NavMeshAgent>();
  PositionMgr* pos = VariableMgr::posmgr.Get();
  if (AIEngine* e = aiEngine.Get()) {
    e->SetAI(anim.Get(), nav.Get());
    e->targetObj = pos && data ? pos->GetSeatObj(data->StudentNo) : nullptr;
    e->SetNode(AIEngine::Node::Stop);
  }
  m_Weapon = self.GetComponentInChildren<StudentWeapon>(true);
  if (StudentWeapon* w = m_Weapon.Get()) w->m_WeaponNo = WeaponNo;
  if (pos && data) {
    if (eng::SceneObject* seat = pos->GetSeatObj(data->StudentNo)) {
      MyChair = seat->GetComponent<StudentChair>();
      SeatPos = seat->GetTransform().Position();
    }
    HomeObj = pos->AppearObj(no);
    ClubNo = data->ClubNo;
    ClubObj = data->HasClub() ? pos->GetClubObj(data->ClubNo, data->ClubIndex) : nullptr;
  }
  InitAnimation();
}

void GirlAI::InitAnimation() {
  eng::Animator* a = anim.Get();
  if (!a) return;
  for (const char* b : {"bFight", "shock", "sit", "bTalk", "bClub"}) a->SetBool(b, false);
  a->SetInteger("ClubNo", ClubNo);
  a->SetFloat("speed", 0);
}

void GirlAI::Teleport(const eng::Vec3& position, const eng::Quat& rotation) {
  // The agent itself moves, so that it stays on the navigation mesh.
  if (eng::NavMeshAgent* n = nav.Get()) n->Warp(position);
  GetTransform().SetPositionAndRotation(position, rotation);
}

void GirlAI::WarpStartPos() {
  if (m_Index % 5 != 0) {
    PositionMgr* pos = VariableMgr::posmgr.Get();
    const auto& data = VariableMgr::StudentDataList[static_cast<std::size_t>(m_Index)];
    if (eng::SceneObject* seat = pos && data ? pos->GetSeatObj(data->StudentNo) : nullptr) {
      Teleport(seat->GetTransform().Position(), seat->GetTransform().Rotation());
    }
    return;
  }
  // Every fifth student starts in two files in front of the school, facing away from it.
  const float x = -47.0f - static_cast<float>(m_Index % 10);
  const float z = 22.0f - 2.8f * static_cast<float>(m_Index / 10);
  Teleport({x, 0.68f, z}, eng::math::Euler(0, 180, 0));
}

void GirlAI::WarpHomePos() {
  eng::SceneObject* home = HomeObj.Get();
  if (!home) return;
  Teleport(home->GetTransform().Position(), home->GetTransform().Rotation());
  if (SaveData::GameMode == 1) {
    if (KestrelSaveData* d = SaveManager::m_data.get(); d && m_Index < static_cast<int>(d->bStudentHomeFlag.size())) {
      d->bStudentHomeFlag[static_cast<std::size_t>(m_Index)] = false;
    }
  }
}

void GirlAI::WarpSavePos() {
  KestrelSaveData* d = SaveManager::m_data.get();
  if (!d || m_Index < 0 || m_Index >= static_cast<int>(d->StudentPos.size())) return;
  Teleport(d->StudentPos[static_cast<std::size_t>(m_Index)], d->StudentRot[static_cast<std::size_t>(m_Index)]);
}

bool GirlAI::OnDead(const eng::Vec3& velocity) {
  if (DeadFlag) return false;
  if (KestrelSaveData* d = SaveManager::m_data.get(); d && m_Index >= 0 && m_Index < static_cast<int>(d->bKill.size())) {
    d->bKill[static_cast<std::size_t>(m_Index)] = true;
  }
  if (StudentWeapon* w = m_Weapon.Get()) w->m_WeaponNo = 0;  // the bag falls
  const auto& data = VariableMgr::StudentDataList[static_cast<std::size_t>(std::clamp(m_Index, 0, VariableMgr::kStudentSlots - 1))];
  NpcBody::Spawn(GetObject(), m_Index, data ? data->GenderNo : 0, velocity);
  GetObject().GetWorld().Destroy(&GetObject());
  DeadFlag = true;
  return true;
}

void GirlAI::OnDestroy() {
  // A killed student keeps its flag, so the roster does not bring it back.
  KestrelSaveData* d = SaveManager::m_data.get();
  bool killed = d && m_Index >= 0 && m_Index < static_cast<int>(d->bKill.size()) && d->bKill[static_cast<std::size_t>(m_Index)];
  if (!killed && m_Index >= 0 && m_Index < VariableMgr::kStudentSlots) {
    VariableMgr::StudentCreateFlag[static_cast<std::size_t>(m_Index)] = false;
  }
}
