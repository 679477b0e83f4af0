// Teacher creation, placement, timetable, fights, bodies, phone calls and death.
#include "game/npc/SenseiAI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/appearance/NpcModel.h"
#include "game/audio/SoundMgr.h"
#include "game/core/GameMgr.h"
#include "game/core/PositionMgr.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/effects/EffectMgr.h"
#include "game/npc/AIEngine.h"
#include "game/npc/NpcBody.h"
#include "game/npc/PoliceMgr.h"
#include "game/npc/SenseiWeapon.h"
#include "game/player/TPSPlayer.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

// Runs a teacher as a state machine on top of AIEngine, which does the walking and chasing. Create
// links the model, animator, agent and phone holder; after that OnFrame decides in a fixed order:
// finish a walk to a body, leave at the entrance, react to a threatening player, notice a body,
// and last follow the timetable through Schedule. The State_ methods refuse a change while IsAct
// holds or the state is already the wanted one, so they can be called every frame. Timers bring
// the teacher back to Normal, and animation events make the police call.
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
  t.Operation("SetAINormal", &SenseiAI::SetAINormal);
  t.Operation("State_GoStaffRoom", &SenseiAI::State_GoStaffRoom);
  t.Operation("State_GoClassRoom", &SenseiAI::State_GoClassRoom);
  t.Operation("State_GoEat", &SenseiAI::State_GoEat);
  t.Operation("State_GoHome", &SenseiAI::State_GoHome);
  t.Operation("State_Talk", &SenseiAI::State_Talk);
  t.Operation("State_ToOhayou", &SenseiAI::State_ToOhayou);
  t.Operation("State_ByeBye", &SenseiAI::State_ByeBye);
  t.Operation("State_Fight", &SenseiAI::State_Fight);
  t.Operation("State_Phone", &SenseiAI::State_Phone);
  t.Operation("PhoneAppearAnimation", &SenseiAI::PhoneAppearAnimation);
  t.Operation("AnimationPhone", &SenseiAI::AnimationPhone);
  t.Operation("AttackAnimation", &SenseiAI::AttackAnimation);
}

namespace {
// Null for an index outside the slots and for an empty slot alike, so callers test the result
// once.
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
  // When no model is built, the head and the animator are searched on the teacher's own object
  // instead.
  eng::SceneObject* model = m_NpcModel ? m_NpcModel->Create(&self, 0) : nullptr;
  if (eng::Transform* head = (model ? *model : self).GetTransform().FindDeep("Head", true))
    TransHead = &head->GetObject();
  anim = (model ? *model : self).GetComponentInChildren<eng::Animator>(true);
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bFight", true);   // a teacher's swing is a strike, never a tackle
    a->SetBool("bSensei", true);  // and its look at a body is the examination
  }
  m_Weapon = model ? model->GetComponentInChildren<SenseiWeapon>(true) : nullptr;
  // Item 0 leaves the hand empty but gives the holder its link to this teacher; without that link
  // the model's animation events would reach no one.
  if (SenseiWeapon* w = m_Weapon.Get()) w->Create(this, 0);
  if (model && data) {
    DressNpcModel(*model, data->meganeno, data->hatno, data->bodyno, data->HairNo, data->HairColor, data->FaceNo);
  }
  nav = self.GetComponent<eng::NavMeshAgent>();
  PositionMgr* pos = VariableMgr::posmgr.Get();
  if (AIEngine* e = aiEngine.Get()) {
    e->SetAI(anim.Get(), nav.Get());
    e->targetObj = pos && data ? pos->GetSenseiStaffRoomObj(data->StudentNo) : nullptr;
    // The chair is only set as the target: the engine stays at Stop until Walk switches it to
    // GotoMove.
    e->SetNode(AIEngine::Node::Stop);
  }
  if (SaveData::GameMode == 1) {
    if (KestrelSaveData* d = SaveManager::m_data.get();
        d && no >= 0 && no < static_cast<int>(d->bStudentHomeFlag.size())) {
      // Undoes the mark that OnFrame sets when the teacher leaves through the entrance.
      d->bStudentHomeFlag[static_cast<std::size_t>(no)] = false;
    }
  }
  if (pos) HomeObj = pos->AppearObj(no);
}

void SenseiAI::Teleport(const eng::Vec3& position, const eng::Quat& rotation) {
  // The agent is warped before the transform is written, so the exact position and rotation asked
  // for are written last, with or without an agent.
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
  // StudentPos and StudentRot run in parallel; the bound is taken from the first and has to hold
  // for both.
  if (!d || m_Index < 0 || m_Index >= static_cast<int>(d->StudentPos.size())) return;
  Teleport(d->StudentPos[static_cast<std::size_t>(m_Index)], d->StudentRot[static_cast<std::size_t>(m_Index)]);
}

bool SenseiAI::OnDead(const eng::Vec3& velocity) {
  if (DeadFlag) return false;
  if (KestrelSaveData* d = SaveManager::m_data.get();
      d && m_Index >= 0 && m_Index < static_cast<int>(d->bKill.size())) {
    // Must be set before the object goes: OnDestroy reads bKill to tell a death from a departure.
    d->bKill[static_cast<std::size_t>(m_Index)] = true;
  }
  NpcBody::Spawn(GetObject(), m_Index, 2, velocity);
  GetObject().GetWorld().Destroy(&GetObject());
  // Written after Destroy, so the object has to outlive that call. From here a second OnDead
  // returns false and OnFrame does nothing.
  DeadFlag = true;
  return true;
}

void SenseiAI::OnDestroy() {
  KestrelSaveData* d = SaveManager::m_data.get();
  bool killed =
      d && m_Index >= 0 && m_Index < static_cast<int>(d->bKill.size()) && d->bKill[static_cast<std::size_t>(m_Index)];
  // A teacher that went home frees its slot, while a killed one keeps the flag true. With no save
  // data the two cannot be told apart and the slot is freed.
  if (!killed && m_Index >= 0 && m_Index < VariableMgr::kStudentSlots) {
    VariableMgr::StudentCreateFlag[static_cast<std::size_t>(m_Index)] = false;
  }
}

// ---- The timetable -------------------------------------------------------------------------

bool SenseiAI::IsAct() const {
  // ShitaiMove does not count as busy, so a teacher on its way to a body can still start a fight
  // or a phone call. OnFrame keeps the timetable off that walk with a check of its own.
  switch (state) {
    case StateTypeSensei::Talk:
    case StateTypeSensei::Hello:
    case StateTypeSensei::ByeBye:
    case StateTypeSensei::Fight:
    case StateTypeSensei::Phone:
      return true;
    default:
      return false;
  }
}

void SenseiAI::Walk(StateTypeSensei next, eng::SceneObject* target, bool sit, bool pos) {
  if (AIEngine* e = aiEngine.Get()) {
    e->targetObj = target;
    e->Speed = 4;  // teachers always hurry
    e->bSit = sit;
    e->bPos = pos;
    e->SetNode(AIEngine::Node::GotoMove);
  }
  // OnFrame times the stay near a body with TaskCount, so a new walk must start from zero.
  TaskCount = 0;
  state = next;
}

bool SenseiAI::State_GoStaffRoom() {
  // Schedule calls this on every frame of its period; the refusal keeps a walk under way from
  // being restarted each time.
  if (Refuses(StateTypeSensei::GotoStaffRoom)) return false;
  const Student::StudentData* r = Record(m_Index);
  PositionMgr* pos = VariableMgr::posmgr.Get();
  Walk(StateTypeSensei::GotoStaffRoom, pos && r ? pos->GetSenseiStaffRoomObj(r->StudentNo) : nullptr, true, true);
  return true;
}

bool SenseiAI::State_GoClassRoom() {
  if (Refuses(StateTypeSensei::GotoClassRoom)) return false;
  const Student::StudentData* r = Record(m_Index);
  PositionMgr* pos = VariableMgr::posmgr.Get();
  Walk(StateTypeSensei::GotoClassRoom, pos && r ? pos->GetSenseiObj(r->StudentNo) : nullptr, false, true);
  return true;
}

bool SenseiAI::State_GoEat() {
  if (Refuses(StateTypeSensei::Eat)) return false;
  const Student::StudentData* r = Record(m_Index);
  PositionMgr* pos = VariableMgr::posmgr.Get();
  Walk(StateTypeSensei::Eat, pos && r ? pos->GetSenseiEatObj(r->StudentNo) : nullptr, true, true);
  return true;
}

bool SenseiAI::State_GoHome() {
  if (Refuses(StateTypeSensei::GoHome)) return false;
  Walk(StateTypeSensei::GoHome, HomeObj.Get(), false, false);
  return true;
}

// Shared by Talk, Hello, ByeBye and Phone. A null trigger plays nothing, and a `back` of 0 sets no
// timer, so Talk lasts until something calls SetAINormal, while a greeting ends by itself after 4
// seconds.
bool SenseiAI::Answer(StateTypeSensei next, const char* trigger, float back) {
  if (Refuses(next)) return false;
  if (AIEngine* e = aiEngine.Get()) e->SetNode(AIEngine::Node::Reaction);
  if (trigger) {
    if (eng::Animator* a = anim.Get()) a->SetTrigger(trigger);
  }
  TaskCount = 0;
  state = next;
  if (back > 0) Invoke("SetAINormal", back);
  return true;
}

bool SenseiAI::State_Talk() { return Answer(StateTypeSensei::Talk, nullptr, 0); }
bool SenseiAI::State_ToOhayou() { return Answer(StateTypeSensei::Hello, "ohayou", 4); }
bool SenseiAI::State_ByeBye() { return Answer(StateTypeSensei::ByeBye, "byebye", 4); }

void SenseiAI::SetAINormal() {
  // A return timer may fire when the teacher is already back in Normal; it then changes nothing.
  if (state == StateTypeSensei::Normal) return;
  // A chase left running would strike whoever comes near next, such as the revived player once
  // its invulnerability ends.
  if (state == StateTypeSensei::Fight) {
    if (AIEngine* e = aiEngine.Get()) e->SetNode(AIEngine::Node::Stop);
  }
  LockPlayerFlag = false;
  if (eng::Animator* a = anim.Get()) a->SetBool("sit", false);
  state = StateTypeSensei::Normal;
  TaskCount = 0;
}

void SenseiAI::Schedule() {
  using G = GameMgr::State;
  // Periods without a walk leave the state as it is: a teacher whose fight ends in Break1 remains
  // Normal until a period with a walk comes.
  switch (GameMgr::state) {
    case G::Morning:
    case G::Club:
      State_GoStaffRoom();
      break;
    case G::Attendance:
    case G::Lesson1:
    case G::Lesson2:
    case G::Lesson3:
    case G::Lesson4:
    case G::Lesson5:
      State_GoClassRoom();
      break;
    case G::Lunch:
      State_GoEat();
      break;
    case G::ReturnHome:
      State_GoHome();
      break;
    case G::Break1:
    case G::Break2:
    case G::Break4:
    case G::HomeRoom:
    case G::Defalut:
      break;  // the teacher stays where it is
  }
}

bool SenseiAI::State_ShitaiMove(eng::SceneObject* obj) {
  if (IsAct() || state == StateTypeSensei::ShitaiMove) return false;
  if (obj) ai.ShitaiObj = obj;
  if (!ai.ShitaiObj) return false;
  // Remembered at departure, not at arrival, so a walk that is given up does not start again at
  // the next sight of the same body. A body passed in as `obj` is not checked against it, so a
  // student can send the teacher back.
  VisitedShitai = ai.ShitaiObj;
  Walk(StateTypeSensei::ShitaiMove, ai.ShitaiObj.Get(), false, false);
  return true;
}

// Does not set LockPlayerFlag itself. OnFrame does so right after the call, and its checks that
// end a fight by distance or by the player's death run only under that flag.
bool SenseiAI::State_Fight() {
  if (Refuses(StateTypeSensei::Fight)) return false;
  HumanAI::ShowMarker(0, TransHead.Get());
  if (AIEngine* e = aiEngine.Get()) {
    e->SetAttackDistance(1, 0.5f, 0.5f, 4);
    e->SetNode(AIEngine::Node::Chase);
  }
  TaskCount = 0;
  state = StateTypeSensei::Fight;
  return true;
}

bool SenseiAI::State_Phone() { return Answer(StateTypeSensei::Phone, "PhoneTrigger", 10); }

void SenseiAI::LeaveFight() {
  if (state != StateTypeSensei::Fight) return;
  SetAINormal();
}

void SenseiAI::PhoneAppearAnimation() {
  if (SenseiWeapon* w = m_Weapon.Get()) w->Create(this, SenseiWeapon::kPhone);
}

void SenseiAI::AnimationPhone() {
  // OnPolice refuses a number whose officer is still out; the phone is put away either way.
  if (PoliceMgr* p = VariableMgr::policeMgr.Get()) p->OnPolice(GetTransform().Position(), m_Index);
  if (SenseiWeapon* w = m_Weapon.Get()) w->Create(this, 0);
}

void SenseiAI::AttackAnimation(const std::string& str) {
  if (str != "start") return;
  SoundMgr::Cue("attack", GetTransform().Position());
  SenseiWeapon* w = m_Weapon.Get();
  // With no holder or no hand bone, the teacher's own transform gives the blow its place.
  eng::SceneObject* hand = w && w->RightHandTrans ? w->RightHandTrans.Get() : &GetObject();
  if (EffectMgr* fx = VariableMgr::effectMgr.Get()) fx->OnBlowCollision(GetObject().Name(), &hand->GetTransform(), 1);
}

void SenseiAI::OnFrame() {
  if (DeadFlag) return;
  ai.Cal(GetTransform());
  AIEngine* e = aiEngine.Get();
  if (state == StateTypeSensei::ShitaiMove) {
    if (!ai.ShitaiObj) {
      SetAINormal();  // the body was taken away
    } else if (e) {
      // A body lies where no one can stand on its centre: within reach of it the walk is over
      // (walking on would only shove it along the ground).
      const float near = eng::math::Distance(ai.ShitaiObj->GetTransform().Position(), GetTransform().Position());
      if (e->GetNode() == AIEngine::Node::GotoMove && near < kBodyReach) {
        if (eng::NavMeshAgent* n = nav.Get()) n->speed = 0;
        e->SetNode(AIEngine::Node::Goal);
      }
      // Near the body the clock runs, and after more than 10 seconds the teacher returns to
      // Normal. This ends a blocked walk and also the examination, which has no timer of its own:
      // at 0.02 s a frame it takes about 500 frames.
      if (e->GetTargetDistance() < 10) {
        TaskCount += eng::Time::DeltaTime();
        if (TaskCount > 10) SetAINormal();
      }
      // The state is tested again because the timeout just above may have set it to Normal.
      if (state == StateTypeSensei::ShitaiMove && e->GetNode() == AIEngine::Node::Goal && e->GoalTrigger()) {
        // At the body: phone the police, or look it over when they are already on their way.
        if (PoliceMgr::IsAppear(m_Index)) {
          if (eng::Animator* a = anim.Get()) a->SetTrigger("ShitaiTrigger");
        } else {
          State_Phone();
        }
      }
    }
  }
  if (state == StateTypeSensei::GoHome && e && e->GetNode() == AIEngine::Node::Goal && e->GoalTrigger()) {
    // At the entrance: the teacher leaves the school for the day.
    if (KestrelSaveData* d = SaveManager::m_data.get();
        d && m_Index >= 0 && m_Index < static_cast<int>(d->bStudentHomeFlag.size())) {
      d->bStudentHomeFlag[static_cast<std::size_t>(m_Index)] = true;
    }
    GetObject().GetWorld().Destroy(&GetObject());
    return;
  }
  TPSPlayer* player = VariableMgr::PlayerScript.Get();
  // IsAct keeps a teacher that is talking, phoning or already fighting from starting over; one
  // walking to a body drops the walk for the fight.
  if (HumanAI::IsPlayerThreat() && !IsAct() && TransHead && ai.IsLockPlayer(&TransHead->GetTransform(), 32)) {
    State_Fight();
    LockPlayerFlag = true;
  }
  if (LockPlayerFlag) {
    if (state != StateTypeSensei::Fight) return;
    if (ai.PlayerDistance > 64) {
      // The player got away: the teacher calls the police about it.
      LeaveFight();
      // LeaveFight has to come first: State_Phone refuses while the state is Fight, which IsAct
      // counts as busy.
      State_Phone();
      LockPlayerFlag = false;
      return;
    }
    if (!player || player->IsDead()) {
      SetAINormal();
      LockPlayerFlag = false;
    }
    // When the player is dead or gone the lock has just been cleared, and the teacher goes on to
    // bodies and the timetable in this same frame.
    if (LockPlayerFlag) return;
  }
  // Only the latest body is remembered. After visiting A, seeing A again does nothing; seeing B
  // starts a walk and makes B the remembered one, so A could then draw the teacher once more.
  if (!LockPlayerFlag && TransHead && ai.IsLockShitai(&TransHead->GetTransform(), 48) &&
      (!ai.ShitaiObj || ai.ShitaiObj != VisitedShitai)) {
    State_ShitaiMove();
  }
  // Since ShitaiMove is not busy for IsAct, Schedule would otherwise turn the teacher back to its
  // timetable in the frame the walk began.
  if (state == StateTypeSensei::ShitaiMove) return;
  Schedule();
}
