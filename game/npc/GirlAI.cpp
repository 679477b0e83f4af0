// Student creation, placement and death.
#include "game/npc/GirlAI.h"

#include <algorithm>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/appearance/NpcModel.h"
#include "game/core/GameMgr.h"
#include "game/core/PositionMgr.h"
#include "game/core/StudentChair.h"
#include "game/core/StudentData.h"
#include "game/core/VariableMgr.h"
#include "game/npc/AIEngine.h"
#include "game/npc/NpcBody.h"
#include "game/npc/PoliceMgr.h"
#include "game/player/TPSPlayer.h"
#include "game/save/KestrelSaveData.h"
#include "game/save/SaveData.h"
#include "game/save/SaveManager.h"

// Runs one student from creation to death or the walk home. Create fills the links to model, seat,
// club and home. After that OnFrame repeats a fixed order: refresh the senses, handle an arrival
// at the exit, perceive, then either the shock behaviour or Schedule followed by Upkeep. Schedule
// turns the hour into a walk order, Walk hands it to the AIEngine, and Upkeep acts when that
// engine reports arrival. The save data and the static slot tables are shared by all students, and
// the three counters are recomputed from them whenever a student is created or destroyed.
int GirlAI::AliveCount = 0;
int GirlAI::HomeCount = 0;
int GirlAI::AtSchoolCount = 0;

KW_REGISTER_STATICS("GirlAI") {
  s.Field("AliveCount", &GirlAI::AliveCount);
  s.Field("HomeCount", &GirlAI::HomeCount);
  s.Field("AtSchoolCount", &GirlAI::AtSchoolCount);
}

// The strings are what callers by name depend on, independently of the C++ identifiers, so
// renaming a member leaves them valid while changing a string does not.
KW_REGISTER_COMPONENT(GirlAI, "GirlAI") {
  using S = GirlAI::StateType;
  eng::EnumNames<S>::Register({{S::Normal, "Normal"},
                               {S::GotoClass, "GotoClass"},
                               {S::Club, "Club"},
                               {S::Talk, "Talk"},
                               {S::Hello, "Hello"},
                               {S::FollowMe, "FollowMe"},
                               {S::Stop, "Stop"},
                               {S::ByeBye, "ByeBye"},
                               {S::Kiss, "Kiss"},
                               {S::Eat, "Eat"},
                               {S::GoHome, "GoHome"},
                               {S::Shock, "Shock"},
                               {S::LockPlayer, "LockPlayer"},
                               {S::HomeRoom, "HomeRoom"},
                               {S::CameraPose, "CameraPose"},
                               {S::Club_Soccer, "Club_Soccer"},
                               {S::Club_Basket, "Club_Basket"},
                               {S::Club_Karate, "Club_Karate"},
                               {S::Club_Swim, "Club_Swim"},
                               {S::Morning, "Morning"},
                               {S::ReportSensei, "ReportSensei"},
                               {S::MoveShitai, "MoveShitai"},
                               {S::Fight, "Fight"},
                               {S::Phone, "Phone"},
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
  t.Field("m_NpcModel", &GirlAI::m_NpcModel);
  t.Field("m_Weapon", &GirlAI::m_Weapon);
  t.Field("HomeObj", &GirlAI::HomeObj);
  t.Field("ClubObj", &GirlAI::ClubObj);
  t.Field("SeatPos", &GirlAI::SeatPos);
  t.Field("aiEngine", &GirlAI::aiEngine);
  t.Operation("InitAnimation", &GirlAI::InitAnimation);
  // The shared controller's shot event is the officers'; a student never plays that state.
  t.Operation("AnimAttack", std::function<void(GirlAI&, const eng::Json&)>([](GirlAI&, const eng::Json&) {}));
  t.Operation("SetAINormal", &GirlAI::SetAINormal);
  // ChangeCostume names this operation by its string in Invoke, IsInvoking and CancelInvoke, so
  // the spelling has to stay the same in all of them.
  t.Operation("SetHair", &GirlAI::SetHair);
  t.Operation("SetClubCostume", &GirlAI::SetClubCostume);
  t.Operation("ChangeCostume", &GirlAI::ChangeCostume);
  t.Operation("State_ToClassRoom", &GirlAI::State_ToClassRoom);
  t.Operation("State_ToEat", &GirlAI::State_ToEat);
  t.Operation("State_ToHome", &GirlAI::State_ToHome);
  t.Operation("State_ToHomeRoom", &GirlAI::State_ToHomeRoom);
  t.Operation("State_ToMorning", &GirlAI::State_ToMorning);
  t.Operation("WarpStartPos", &GirlAI::WarpStartPos);
  t.Operation("WarpHomePos", &GirlAI::WarpHomePos);
  t.Operation("WarpSavePos", &GirlAI::WarpSavePos);
  t.Field("SenseiObj", &GirlAI::SenseiObj);
  t.Field("GiftObj", &GirlAI::GiftObj);
  t.Field("KissColliderOff", &GirlAI::KissColliderOff);
  t.Operation("State_Talk", &GirlAI::State_Talk);
  t.Operation("State_ToOhayou", &GirlAI::State_ToOhayou);
  t.Operation("State_FollowMe", &GirlAI::State_FollowMe);
  t.Operation("State_Stop", &GirlAI::State_Stop);
  t.Operation("State_ByeBye", &GirlAI::State_ByeBye);
  t.Operation("State_ToKiss", &GirlAI::State_ToKiss);
  t.Operation("State_CameraPose", &GirlAI::State_CameraPose);
  t.Operation("State_GotGift", &GirlAI::State_GotGift);
  t.Operation("State_Shock", &GirlAI::State_Shock);
  t.Operation("ShockRun_Home", &GirlAI::ShockRun_Home);
  t.Operation("State_ToSensei", &GirlAI::State_ToSensei);
  t.Operation("State_MoveShitai", &GirlAI::State_MoveShitai);
  t.Operation("State_LockPlayer", &GirlAI::State_LockPlayer);
  t.Operation("State_Fight", &GirlAI::State_Fight);
  t.Operation("State_Phone", &GirlAI::State_Phone);
  t.Operation("Exclamation", &GirlAI::Exclamation);
  t.Operation("LoveEffect", &GirlAI::LoveEffect);
  t.Operation("RelaseWeapon", &GirlAI::RelaseWeapon);
  t.Operation("TalkAnim", &GirlAI::TalkAnim);
  t.Operation("TackleAnimation", &GirlAI::TackleAnimation);
  t.Operation("AttackAnimation", &GirlAI::AttackAnimation);
  t.Operation("AnimKiss", &GirlAI::AnimKiss);
  t.Operation("PhoneAppearAnimation", &GirlAI::PhoneAppearAnimation);
  t.Operation("AnimationPhone", &GirlAI::AnimationPhone);
  t.Operation("GotGiftAnimation", &GirlAI::GotGiftAnimation);
  t.Operation("OhayouAnimation", &GirlAI::OhayouAnimation);
  t.Operation("ByeByeAnimation", &GirlAI::ByeByeAnimation);
  t.Operation("FollowMeAnimation", &GirlAI::FollowMeAnimation);
}

// Steps depend on each other: BuildModel finds the animator and the held-item component, SetAI
// needs that animator and the agent, and InitAnimation passes on the ClubNo read from the record.
// A slot without a record still gets a model but no seat, home or club.
void GirlAI::Create(int no, int WeaponNo, int cosNo) {
  eng::SceneObject& self = GetObject();
  aiEngine = self.GetComponent<AIEngine>();
  col = self.GetComponent<eng::CapsuleCollider>();
  m_Index = no;
  // Marks the slot as taken before CountStudents runs at the end, so that the new student is
  // already in AtSchoolCount.
  if (no >= 0 && no < VariableMgr::kStudentSlots) VariableMgr::StudentCreateFlag[static_cast<std::size_t>(no)] = true;
  const auto& data = (no >= 0 && no < VariableMgr::kStudentSlots)
                         ? VariableMgr::StudentDataList[static_cast<std::size_t>(no)]
                         : nullptr;
  const bool female = data && data->GenderNo == 0;
  if (KestrelSaveData* d = SaveManager::m_data.get()) {
    auto& costumes = female ? d->StudentCostumeFemale : d->StudentCostumeMale;
    // The costume is stored under the slot index, in the list of the student's gender, so that
    // CurrentCostume later finds what the model really wears.
    if (no >= 0 && no < static_cast<int>(costumes.size())) costumes[static_cast<std::size_t>(no)] = cosNo;
  }
  BuildModel(cosNo);
  nav = self.GetComponent<eng::NavMeshAgent>();
  PositionMgr* pos = VariableMgr::posmgr.Get();
  if (AIEngine* e = aiEngine.Get()) {
    e->SetAI(anim.Get(), nav.Get());
    e->targetObj = pos && data ? pos->GetSeatObj(data->StudentNo) : nullptr;
    // The seat is already the target, but the student stands still until the first order from
    // Schedule changes the node.
    e->SetNode(AIEngine::Node::Stop);
  }
  if (StudentWeapon* w = m_Weapon.Get()) w->CreateItem(this, WeaponNo);
  if (pos && data) {
    if (eng::SceneObject* seat = pos->GetSeatObj(data->StudentNo)) {
      MyChair = seat->GetComponent<StudentChair>();
      SeatPos = seat->GetTransform().Position();
    }
    // The way home goes by slot index, while the seat goes by the StudentNo of the record; the two
    // numbers are not interchangeable.
    HomeObj = pos->AppearObj(no);
    ClubNo = data->ClubNo;
    ClubObj = data->HasClub() ? pos->GetClubObj(data->ClubNo, data->ClubIndex) : nullptr;
  }
  Dress();
  InitAnimation();
  CountStudents();
}

// Recounts from nothing instead of adjusting by one, so the totals cannot drift when a student is
// created, killed or sent home in an unusual order. Without save data nobody counts as killed or
// gone home.
void GirlAI::CountStudents() {
  AliveCount = HomeCount = AtSchoolCount = 0;
  const KestrelSaveData* d = SaveManager::m_data.get();
  for (int i = 0; i < VariableMgr::kStudentSlots; ++i) {
    const auto& r = VariableMgr::StudentDataList[static_cast<std::size_t>(i)];
    if (!r || (r->GenderNo != 0 && r->GenderNo != 1)) continue;
    const auto flag = [&](const std::vector<bool>& list) {
      // A flag list shorter than the slot table reads as false for the slots beyond its end.
      return i < static_cast<int>(list.size()) && list[static_cast<std::size_t>(i)];
    };
    // Must come before the other tests: a killed student keeps its StudentCreateFlag, and without
    // this skip it would still be counted as at school.
    if (d && flag(d->bKill)) continue;
    ++AliveCount;
    // Home and at school are counted independently, so one student can be in both. With 10 living
    // students, 3 flagged home and 7 created, the result is 10, 3 and 7.
    if (d && flag(d->bStudentHomeFlag)) ++HomeCount;
    if (VariableMgr::StudentCreateFlag[static_cast<std::size_t>(i)]) ++AtSchoolCount;
  }
}

// Also called again by ChangeCostume. It replaces anim, TransHead and m_Weapon, so pointers to the
// former model's parts must be fetched again afterwards, and the walking engine has to be given
// the new animator through SetAI.
void GirlAI::BuildModel(int cosNo) {
  eng::SceneObject& self = GetObject();
  m_NpcModel = self.GetComponent<NpcModel>();
  if (NpcModel* m = m_NpcModel.Get(); m && m->Create(&self, cosNo)) {
    eng::Transform* head = m->GetHeadTransform();
    // A model without a head leaves this empty; Upkeep then measures from the student's own
    // transform.
    TransHead = head ? &head->GetObject() : nullptr;
    anim = m->GetAnimator();
    m_Weapon = m->model->GetComponentInChildren<StudentWeapon>(true);
    return;
  }
  // A template without a model builder is its own model.
  if (eng::Transform* head = self.GetTransform().FindDeep("Head", true)) TransHead = &head->GetObject();
  anim = self.GetComponentInChildren<eng::Animator>(true);
  m_Weapon = self.GetComponentInChildren<StudentWeapon>(true);
}

// Needs both a record and a built model. A student that serves as its own model keeps the look of
// its template.
void GirlAI::Dress() {
  const Student::StudentData* r = Record();
  NpcModel* m = m_NpcModel.Get();
  if (r && m && m->model)
    DressNpcModel(*m->model, r->meganeno, r->hatno, r->bodyno, r->HairNo, r->HairColor, r->FaceNo);
}

// Brings an animator to a neutral standing pose. It runs after every model build here, because a
// fresh animator knows neither the club number nor the flags set on the former one.
void GirlAI::InitAnimation() {
  eng::Animator* a = anim.Get();
  if (!a) return;
  for (const char* b : {"bFight", "shock", "sit", "bTalk", "bClub"}) a->SetBool(b, false);
  a->SetInteger("ClubNo", ClubNo);
  a->SetFloat("speed", 0);
}

// Without an agent only the transform is set. The rotation is applied in either case, as Warp is
// given just the position.
void GirlAI::Teleport(const eng::Vec3& position, const eng::Quat& rotation) {
  // The agent itself moves, so that it stays on the navigation mesh.
  if (eng::NavMeshAgent* n = nav.Get()) n->Warp(position);
  GetTransform().SetPositionAndRotation(position, rotation);
}

// Students whose index is not a multiple of five begin directly at their seat, and stay where they
// are if no seat is found.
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
  // The last digit of the index is 0 or 5 here and picks the file, the tens pick the row. Student
  // 25 stands at x = -47 - 5 = -52 and z = 22 - 2.8 x 2 = 16.4.
  const float z = 22.0f - 2.8f * static_cast<float>(m_Index / 10);
  Teleport({x, 0.68f, z}, eng::math::Euler(0, 180, 0));
}

// Does nothing without a home object, and then the home flag stays as it was too.
void GirlAI::WarpHomePos() {
  eng::SceneObject* home = HomeObj.Get();
  if (!home) return;
  Teleport(home->GetTransform().Position(), home->GetTransform().Rotation());
  if (SaveData::GameMode == 1) {
    if (KestrelSaveData* d = SaveManager::m_data.get(); d && m_Index < static_cast<int>(d->bStudentHomeFlag.size())) {
      // Being placed at the entrance again means the student is no longer gone for the day; the
      // flag is cleared in this game mode alone.
      d->bStudentHomeFlag[static_cast<std::size_t>(m_Index)] = false;
    }
  }
}

// Leaves the student in place when there is no save data or its index has no stored position.
void GirlAI::WarpSavePos() {
  KestrelSaveData* d = SaveManager::m_data.get();
  if (!d || m_Index < 0 || m_Index >= static_cast<int>(d->StudentPos.size())) return;
  Teleport(d->StudentPos[static_cast<std::size_t>(m_Index)], d->StudentRot[static_cast<std::size_t>(m_Index)]);
}

// Returns true for the call that kills and false for later ones, so a second hit does not spawn a
// second body.
bool GirlAI::OnDead(const eng::Vec3& velocity) {
  if (DeadFlag) return false;
  if (KestrelSaveData* d = SaveManager::m_data.get();
      d && m_Index >= 0 && m_Index < static_cast<int>(d->bKill.size())) {
    // Set before Destroy, because OnDestroy reads this flag to tell a death from an ordinary
    // removal.
    d->bKill[static_cast<std::size_t>(m_Index)] = true;
  }
  if (StudentWeapon* w = m_Weapon.Get()) w->m_WeaponNo = 0;  // the bag falls
  // The clamp keeps the lookup inside the table for any index; it serves only to find the gender,
  // which falls back to 0 when the slot is empty.
  const auto& data =
      VariableMgr::StudentDataList[static_cast<std::size_t>(std::clamp(m_Index, 0, VariableMgr::kStudentSlots - 1))];
  // The body is made from the living object, so this has to happen before that object is
  // destroyed.
  NpcBody::Spawn(GetObject(), m_Index, data ? data->GenderNo : 0, velocity);
  GetObject().GetWorld().Destroy(&GetObject());
  DeadFlag = true;
  return true;
}

void GirlAI::OnDestroy() {
  // A killed student keeps its flag, so the roster does not bring it back.
  KestrelSaveData* d = SaveManager::m_data.get();
  bool killed =
      d && m_Index >= 0 && m_Index < static_cast<int>(d->bKill.size()) && d->bKill[static_cast<std::size_t>(m_Index)];
  if (!killed && m_Index >= 0 && m_Index < VariableMgr::kStudentSlots) {
    // A student removed for another reason, such as walking home, frees its slot.
    VariableMgr::StudentCreateFlag[static_cast<std::size_t>(m_Index)] = false;
  }
  CountStudents();
}

// ---- The school day ------------------------------------------------------------------------

const Student::StudentData* GirlAI::Record() const {
  if (m_Index < 0 || m_Index >= VariableMgr::kStudentSlots) return nullptr;
  return VariableMgr::StudentDataList[static_cast<std::size_t>(m_Index)].get();
}

// Tells whether the student is busy with the player, a call or a club game. Club itself is left
// out on purpose of the logic: ClubGame starts from that state and would otherwise be refused.
// Shock, Fight and the walks of the timetable count as not acting too.
bool GirlAI::IsAct() const {
  switch (state) {
    case StateType::Talk:
    case StateType::Hello:
    case StateType::FollowMe:
    case StateType::Stop:
    case StateType::ByeBye:
    case StateType::Kiss:
    case StateType::LockPlayer:
    case StateType::CameraPose:
    case StateType::Club_Soccer:
    case StateType::Club_Basket:
    case StateType::Club_Karate:
    case StateType::Club_Swim:
    case StateType::Phone:
    case StateType::GotGift:
      return true;
    default:
      return false;
  }
}

// Common end of the timetable orders. Each call restarts the walk and zeroes TaskCount; since
// Schedule asks every frame, a repeat that is not refused earlier would keep the late timer in
// Upkeep from ever growing. The state changes even when there is no walking engine.
void GirlAI::Walk(StateType next, eng::SceneObject* target, float speed, bool sit, bool pos) {
  if (AIEngine* e = aiEngine.Get()) {
    e->targetObj = target;
    e->Speed = speed;
    e->bSit = sit;
    e->bPos = pos;
    e->SetNode(AIEngine::Node::GotoMove);
  }
  TaskCount = 0;
  state = next;
}

// Clears the talk and club poses first, so the student does not walk in them, and draws the
// sitting pose now so that it is ready on arrival. Returns false and changes nothing when refused.
bool GirlAI::State_ToClassRoom() {
  if (Refuses(StateType::GotoClass)) return false;
  const Student::StudentData* r = Record();
  PositionMgr* pos = VariableMgr::posmgr.Get();
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bTalk", false);
    a->SetBool("bClub", false);
    a->SetInteger("SitNo", eng::Random::Global().Range(0, 2));
  }
  Walk(StateType::GotoClass, pos && r ? pos->GetSeatObj(r->StudentNo) : nullptr, 1, true, true);
  return true;
}

// With bActive true the refusal test is skipped; Upkeep uses this to bring a student back from a
// club game to its club place. Schedule passes false.
bool GirlAI::State_ToClub(bool bActive) {
  if (!bActive && Refuses(StateType::Club)) return false;
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bFight", false);
    a->SetBool("bTalk", false);
    // Off during the run; Upkeep switches it on again once the club place is reached.
    a->SetBool("bClub", false);
    a->SetInteger("ClubNo", ClubNo);
  }
  Walk(StateType::Club, ClubObj.Get(), 4, ClubNo == 3, true);  // the computer club sits
  return true;
}

bool GirlAI::State_ToEat() {
  if (Refuses(StateType::Eat)) return false;
  const Student::StudentData* r = Record();
  PositionMgr* pos = VariableMgr::posmgr.Get();
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bTalk", false);
    a->SetBool("bClub", false);
    a->SetInteger("SitNo", eng::Random::Global().Range(0, 2));
  }
  Walk(StateType::Eat, pos && r ? pos->GetEatObj(r->StudentNo) : nullptr, 4, true, true);
  return true;
}

// Position and rotation of the target are not taken over, as the student is removed on arrival by
// OnFrame.
bool GirlAI::State_ToHome() {
  if (Refuses(StateType::GoHome)) return false;
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bTalk", false);
    a->SetBool("bClub", false);
  }
  Walk(StateType::GoHome, HomeObj.Get(), 1, false, false);
  return true;
}

// Walks to the student's own seat without sitting down, to fetch the bag; Upkeep then sends it on
// home.
bool GirlAI::State_ToHomeRoom() {
  if (Refuses(StateType::HomeRoom)) return false;
  const Student::StudentData* r = Record();
  PositionMgr* pos = VariableMgr::posmgr.Get();
  if (eng::Animator* a = anim.Get()) {
    a->SetBool("bTalk", false);
    a->SetBool("bClub", false);
  }
  Walk(StateType::HomeRoom, pos && r ? pos->GetSeatObj(r->StudentNo) : nullptr, 1, false, true);
  return true;
}

bool GirlAI::State_ToMorning() {
  if (Refuses(StateType::Morning)) return false;
  const Student::StudentData* r = Record();
  PositionMgr* pos = VariableMgr::posmgr.Get();
  if (eng::Animator* a = anim.Get()) a->SetBool("bTalk", false);
  // A class number outside 0..5 gives no place; the engine then counts the walk as arrived.
  Walk(StateType::Morning, pos && r ? pos->MorningPosObj(r->ClassNo, r->AttendNo) : nullptr, 1, false, true);
  return true;
}

// Chasing games set the distance and timing before entering the Chase node; a game without chase
// just follows, and attackTime is then unused. A student that is already acting is left alone, so
// a running game is not restarted.
bool GirlAI::ClubGame(StateType next, bool chase, float attackTime) {
  if (IsAct()) return false;
  if (AIEngine* e = aiEngine.Get()) {
    if (chase) {
      e->SetAttackDistance(1, attackTime, 1, 4);
      e->SetNode(AIEngine::Node::Chase);
    } else {
      e->SetNode(AIEngine::Node::Follow);
    }
  }
  if (eng::Animator* a = anim.Get()) a->SetBool("bTalk", false);
  TaskCount = 0;
  state = next;
  return true;
}

bool GirlAI::State_ClubSoccer() { return ClubGame(StateType::Club_Soccer, true, 0.4f); }
bool GirlAI::State_ClubBasket() { return ClubGame(StateType::Club_Basket, true, 0.6f); }
bool GirlAI::State_ClubKarate() { return ClubGame(StateType::Club_Karate, true, 0.6f); }
bool GirlAI::State_ClubSwim() { return ClubGame(StateType::Club_Swim, false, 0); }

// Has no effect during a shock, which must run its own course. The walking engine is not touched,
// so its node stays until another order sets one.
void GirlAI::SetAINormal() {
  if (state == StateType::Normal || ShockFlag) return;
  LockPlayerFlag = false;
  if (eng::Animator* a = anim.Get()) {
    for (const char* b : {"bFight", "bClub", "shock", "bTalk", "sit"}) a->SetBool(b, false);
  }
  TaskCount = 0;
  state = StateType::Normal;
}

// Falls back to 0 without save data, a record or an entry for the slot. ChangeCostume compares
// against this value, so asking for costume 0 then does nothing.
int GirlAI::CurrentCostume() const {
  const Student::StudentData* r = Record();
  KestrelSaveData* d = SaveManager::m_data.get();
  if (!d || !r || m_Index < 0) return 0;
  const auto& list = r->GenderNo == 0 ? d->StudentCostumeFemale : d->StudentCostumeMale;
  return m_Index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(m_Index)] : 0;
}

// May run more than once in a club hour, since every return from a game ends in a new arrival;
// ChangeCostume drops the repeat because the costume already matches.
void GirlAI::SetClubCostume() {
  switch (ClubNo) {
    case 0:
      ChangeCostume(5);
      break;  // swimming
    case 1:
    case 2:
    case 4:
    case 5:
      ChangeCostume(6);
      break;  // soccer, volleyball, basketball, tennis
    case 9:
      ChangeCostume(11);
      break;  // kendo
    case 10:
    case 11:
      ChangeCostume(7);
      break;  // art, garden
    default:
      break;  // the others keep their clothes
  }
}

// Records the held item, stores the new number, rebuilds the model and lets SetHair finish the
// look a moment later. The item has to be read before BuildModel, which replaces m_Weapon.
void GirlAI::ChangeCostume(int no) {
  if (no == CurrentCostume()) return;
  // A change while the last one is still waiting to give the item back keeps that item.
  if (IsInvoking("SetHair")) {
    // The delay starts anew. With changes at 0 s and 0.05 s, the first pending call is dropped and
    // SetHair runs once, at about 0.15 s, with the item remembered at 0 s.
    CancelInvoke("SetHair");
  } else {
    WeaponNoBuf = GetWeaponNo();
  }
  const Student::StudentData* r = Record();
  if (KestrelSaveData* d = SaveManager::m_data.get(); d && r && m_Index >= 0) {
    auto& list = r->GenderNo == 0 ? d->StudentCostumeFemale : d->StudentCostumeMale;
    if (m_Index < static_cast<int>(list.size())) list[static_cast<std::size_t>(m_Index)] = no;
  }
  // The rebuilt model's head and animator go to the walking engine.
  BuildModel(no);
  if (AIEngine* e = aiEngine.Get()) e->SetAI(anim.Get(), nav.Get());
  InitAnimation();
  Invoke("SetHair", 0.1f);
}

void GirlAI::SetHair() {
  Dress();
  // Re-creates the held item in the new model's hands.
  if (StudentWeapon* w = m_Weapon.Get()) w->CreateItem(this, WeaponNoBuf);
}

// Asked every frame with the present hour and ignores the results, so an order refused now is
// simply tried again on the next frame.
void GirlAI::Schedule() {
  using G = GameMgr::State;
  const Student::StudentData* r = Record();
  switch (GameMgr::state) {
    case G::Morning:
    case G::Break1:
    case G::Break2:
    case G::Break4:
      // The first five on the attendance list gather at the morning places during these hours, and
      // the others, as well as a slot without a record, go to class.
      if (r && r->AttendNo <= 5) {
        State_ToMorning();
      } else {
        State_ToClassRoom();
      }
      break;
    case G::Attendance:
    case G::Lesson1:
    case G::Lesson2:
    case G::Lesson3:
    case G::Lesson4:
    case G::Lesson5:
      State_ToClassRoom();
      break;
    case G::Lunch:
      State_ToEat();
      break;
    case G::Club:
      State_ToClub(false);
      break;
    case G::ReturnHome:
      // A set flag means the bag still hangs on the chair, so it is collected before going home.
      if (StudentChair* c = MyChair.Get(); c && c->Flag) {
        State_ToHomeRoom();
      } else {
        State_ToHome();
      }
      break;
    // No new order in these hours: the student carries on with what it was doing.
    case G::HomeRoom:
    case G::Defalut:
      break;
  }
}

// Carries the present state forward after Schedule. GoalTrigger answers true once per arrival and
// is therefore asked only in the state that waits for it, where the one-time work is done.
void GirlAI::Upkeep() {
  AIEngine* e = aiEngine.Get();
  // True only when the engine exists, so the branches below may use e after testing arrived alone.
  const bool arrived = e && e->GetNode() == AIEngine::Node::Goal;
  TPSPlayer* player = VariableMgr::PlayerScript.Get();
  const eng::Transform* head = TransHead ? &TransHead->GetTransform() : &GetTransform();
  switch (state) {
    case StateType::GotoClass:
      if (arrived && e->GoalTrigger()) {
        if (StudentChair* c = MyChair.Get(); c && !c->Flag) {
          c->OnBagDisp();  // the bag moves from the shoulder to the chair
          if (StudentWeapon* w = m_Weapon.Get()) w->DeleteItem();
        }
      }
      if (e && e->GetTargetDistance() > 8) {
        // Time is added only while the target is more than 8 away, and coming closer does not
        // reset it. After more than 24 such seconds the speed goes from 1 to 4, until the next
        // Walk sets its own.
        TaskCount += eng::Time::DeltaTime();
        if (TaskCount > 24) e->Speed = 4;  // a late student runs
      }
      break;
    case StateType::Club:
      if (!arrived) break;
      if (e->GoalTrigger()) {
        // Has to precede the bClub flag: a change of costume swaps the animator and InitAnimation
        // clears that flag, so setting it first would lose the club pose.
        SetClubCostume();
        if (eng::Animator* a = anim.Get()) a->SetBool("bClub", true);
      }
      // Tested on every frame after arrival, not just the first, so a player who comes later can
      // still start a game.
      switch (ClubNo) {
        case 0:
          if (ai.IsLockPlayer(head, 8)) State_ClubSwim();
          break;
        case 1:
          if (player && player->WeponNo == 8 && ai.IsLockPlayer(head, 8)) State_ClubSoccer();
          break;
        case 4:
          if (player && player->WeponNo == 9 && ai.IsLockPlayer(head, 4)) State_ClubBasket();
          break;
        case 9:
          if (SaveData::GenderNo == 0 && SaveData::CostumeNo_Female == 12 && ai.IsLockPlayer(head, 4))
            State_ClubKarate();
          break;
        default:
          break;
      }
      break;
    case StateType::Club_Soccer:
      // Distance 9 exactly still keeps the game going. Going beyond it, or no longer holding item
      // 8, sends the student back, with true to skip the refusal test.
      if (ai.PlayerDistance > 9 || !player || player->WeponNo != 8) State_ToClub(true);
      break;
    case StateType::Club_Basket:
      if (ai.PlayerDistance > 4 || !player || player->WeponNo != 9) State_ToClub(true);
      break;
    case StateType::Club_Karate:
      if (ai.PlayerDistance > 4) State_ToClub(true);
      break;
    case StateType::Club_Swim:
      if (!player || !player->bPoolF) State_ToClub(true);
      break;
    case StateType::HomeRoom:
      if (arrived && e->GoalTrigger()) {
        if (StudentChair* c = MyChair.Get(); c && c->Flag) {
          c->OffBagDisp();
          if (StudentWeapon* w = m_Weapon.Get()) w->CreateItem(this, StudentWeapon::kBag);  // the bag again
        }
        // Happens whether or not there was a bag to take, so a student without a chair does not
        // get stuck in the classroom.
        State_ToHome();
      }
      break;
    case StateType::Morning:
      if (arrived && e->GoalTrigger()) {
        if (eng::Animator* a = anim.Get()) {
          // Chosen before the trigger fires, so that the talk animation starts with the new
          // number.
          a->SetInteger("TalkNo", eng::Random::Global().Range(0, 2));
          a->SetBool("bTalk", true);
          a->SetTrigger("TalkTrigger");
        }
      }
      break;
    default:
      break;
  }
}

// Order matters: the exit comes before Perceive so that a leaving student starts nothing new, and
// a shocked student returns before Schedule, which would otherwise send it back to its timetable.
void GirlAI::OnFrame() {
  if (DeadFlag) return;
  // Whatever ended the kiss (a shock, a fight, a warp, its own return), the body is solid again.
  if (KissColliderOff && state != StateType::Kiss) {
    if (eng::CapsuleCollider* c = col.Get()) c->SetEnabled(true);
    KissColliderOff = false;
  }
  // Comes first among the decisions, since the exit report, Perceive and Upkeep below all work
  // with ai.
  ai.Cal(GetTransform());
  AIEngine* e = aiEngine.Get();
  // GoalTrigger stands last because asking it uses up the arrival; it must not be asked before
  // state and node are known to fit.
  if (state == StateType::GoHome && e && e->GetNode() == AIEngine::Node::Goal && e->GoalTrigger()) {
    // Reaching the entrance: the student leaves the school for the day, reporting first what
    // frightened it.
    if (ShockFlag) {
      if (PoliceMgr* p = VariableMgr::policeMgr.Get()) p->OnPolice(ai.ShitaiPos, ai.ShitaiNo);
      ++ShockReportCount;
    }
    ShockFlag = false;
    LockPlayerFlag = false;
    state = StateType::Normal;
    if (KestrelSaveData* d = SaveManager::m_data.get();
        d && m_Index >= 0 && m_Index < static_cast<int>(d->bStudentHomeFlag.size())) {
      // Written before Destroy, so that the recount in OnDestroy already includes this student in
      // HomeCount.
      d->bStudentHomeFlag[static_cast<std::size_t>(m_Index)] = true;
    }
    GetObject().GetWorld().Destroy(&GetObject());
    return;
  }
  Perceive();
  if (ShockFlag) {
    UpdateShock();
    return;
  }
  Schedule();
  Upkeep();
}
